/*
 * Keeps one question with its callback: demander stores both and announces them through changed(),
 * and repondre closes the question, then hands the answer to the callback.
 */
#include "ui/common/ConfirmStore.h"

namespace ravelune::ui {

ConfirmStore::ConfirmStore(QObject* parent) : QObject(parent) {}

ConfirmStore::~ConfirmStore() = default;

void ConfirmStore::demander(const ConfirmOptions& opts, Answer answer) {
    if (m_ouvert) {
        // The earlier caller learns "no" before the new question replaces it.
        Answer earlier = std::exchange(m_answer, nullptr);
        if (earlier)
            earlier(false);
    }
    m_opts = opts;
    m_answer = std::move(answer);
    m_ouvert = true;
    Q_EMIT changed();
}

void ConfirmStore::demander(const QString& message, Answer answer) {
    ConfirmOptions opts;
    opts.message = message;
    demander(opts, std::move(answer));
}

void ConfirmStore::repondre(bool answer) {
    if (!m_ouvert)
        return;
    m_ouvert = false;
    // Taken out of the member once the store is already closed, so the callback may ask a new
    // question at once without losing its answer.
    Answer pending = std::exchange(m_answer, nullptr);
    Q_EMIT changed();
    if (pending)
        pending(answer);
}

} // namespace ravelune::ui
