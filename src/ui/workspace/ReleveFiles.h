#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace ravelune::ui {

// The file dialog's filter: "Relevés (*.pdf *.png *.jpg *.jpeg *.tif *.tiff)".
QString releveFileFilter();
// Whether the name ends as a statement the reader takes (a PDF or a picture), whatever the case.
bool isReleveFile(const QString& path);
// The local files among the dropped addresses that are statements, in order.
QStringList releveFilesOf(const QList<QUrl>& urls);
// Asks for one or more statements in the platform's file dialog; empty when none was chosen.
QStringList chooseReleveFiles(QWidget* parent);

} // namespace ravelune::ui
