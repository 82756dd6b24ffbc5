#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace ravelune::ui {

// What a confirmation asks.
struct ConfirmOptions {
    QString titre = QStringLiteral("Confirmation");
    QString message;
    QString annuler = QStringLiteral("Annuler");
    // Empty: a notice, with the cancel button only.
    QString confirmer = QStringLiteral("Confirmer");
    // The confirm button is drawn as a destructive action.
    bool danger = false;
};

// The one open confirmation of the screen and its pending answer. Asking while a question is
// open answers the earlier one "no" first: only the latest question is ever on screen.
class ConfirmStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmStore)

public:
    using Answer = std::function<void(bool)>;

    explicit ConfirmStore(QObject* parent = nullptr);
    ~ConfirmStore() override;

    // Opens the confirmation; `answer` gets true for the confirm button, false for every way
    // of cancelling.
    void demander(const ConfirmOptions& opts, Answer answer);
    // A bare message with the default title and buttons.
    void demander(const QString& message, Answer answer);
    // Closes the confirmation and delivers the answer.
    void repondre(bool answer);

    bool ouvert() const { return m_ouvert; }
    const ConfirmOptions& opts() const { return m_opts; }

Q_SIGNALS:
    void changed();

private:
    bool m_ouvert = false;
    ConfirmOptions m_opts;
    Answer m_answer;
};

} // namespace ravelune::ui
