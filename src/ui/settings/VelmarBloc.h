#pragma once

#include <QAbstractButton>
#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace ravelune::ui {

class Appearance;

// The header of a block: a chevron (right when closed, down when open) and the title.
class BlocHeader final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BlocHeader)

public:
    BlocHeader(const Appearance& appearance, const QString& title, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
};

// A collapsible section of the settings: title, optional introduction, body. It starts open
// when it is marked so, else closed.
class VelmarBloc final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelmarBloc)

public:
    VelmarBloc(const Appearance& appearance, const QString& title, const QString& introduction,
               bool openByDefault, QWidget* parent);

    QVBoxLayout* body() const { return m_bodyLayout; }
    BlocHeader* header() const { return m_header; }
    bool isOpen() const { return m_header->isChecked(); }

private:
    BlocHeader* m_header;
    QWidget* m_content;
    QVBoxLayout* m_bodyLayout;
};

} // namespace ravelune::ui
