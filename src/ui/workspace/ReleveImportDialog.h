#pragma once

#include "session/ReleveLu.h"
#include "ui/common/ModalLayer.h"
#include "ui/common/PanelServices.h"

#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace ravelune::store {
class ReleveReadJob;
}

namespace ravelune::ui {

class ReleveReview;

// "Importer un relevé…": reads the chosen statements one after the other with the reader command
// (in its own process: the window goes on drawing, the reading shows its progress and can be
// cancelled), then shows the review of each; "Importer la sélection" takes what is ticked into
// the case through its editors, "Annuler" (or Escape) leaves this statement out. A statement
// that could not be read shows why. The dialog deletes itself when the last one is done.
class ReleveImportDialog final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReleveImportDialog)

public:
    enum class Stage { Reading, Failed, Review, NothingFound };

    ReleveImportDialog(const PanelServices& services, const QString& wsId, QStringList files,
                       QWidget* window);
    ~ReleveImportDialog() override;

    // Opens the dialog over the window of `inside` and starts reading.
    static ReleveImportDialog* start(const PanelServices& services, const QString& wsId,
                                     const QStringList& files, QWidget* inside);

    Stage stage() const { return m_stage; }
    store::ReleveReadJob& job() const { return *m_job; }
    ReleveReview* review() const { return m_review; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* reason() const { return m_reason; }
    QLabel* note() const { return m_note; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // The ticked values of a statement were taken into the case.
    void imported(int count);

private:
    void readNext();
    void showProgress(int page, int pages);
    void showResult(const store::ReleveLu& releve);
    void showReview(const store::ReleveLu& releve);
    void setStage(Stage stage);
    void cancel();
    void importSelection();
    void restyle();
    QString fileLine(const QString& extra = {}) const;

    PanelServices m_services;
    QString m_wsId;
    QStringList m_files;
    int m_current = -1;
    Stage m_stage = Stage::Reading;
    store::ReleveReadJob* m_job;
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_note;
    QLabel* m_reason;
    QProgressBar* m_progress;
    QScrollArea* m_scroll;
    ReleveReview* m_review = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_import;
};

} // namespace ravelune::ui
