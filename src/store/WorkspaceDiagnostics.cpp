/*
 * Formats failures as console warnings, written through qWarning. Each function taking an
 * exception builds its text from the same three helpers: the message, the code and the full form
 * that joins them. The exception is only read here, so the caller still decides what happens after
 * the failure.
 */
#include "store/WorkspaceDiagnostics.h"

#include "store/StoreError.h"

#include <QDebug>

namespace ravelune::store::diagnostics {
namespace {

QString message(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so an exception
// without a store code yields "?" and the code field is never blank.
QString code(const std::exception& error) {
    if (const auto* storeError = dynamic_cast<const StoreError*>(&error))
        return QString::number(storeError->code());
    return QStringLiteral("?");
}

// The whole error, as a console would print the object.
QString full(const std::exception& error) {
    // A store error with code 5 and message "locked" reads "StoreError(5): locked"; another
    // exception with that message reads "Error: locked".
    if (dynamic_cast<const StoreError*>(&error))
        return QStringLiteral("StoreError(") + code(error) + QStringLiteral("): ") + message(error);
    return QStringLiteral("Error: ") + message(error);
}

} // namespace

void persistFailed(const std::exception& error) {
    qWarning().noquote() << "[antecedents] persist failed:" << full(error);
}

void restoreFailed(const std::exception& error) {
    qWarning().noquote() << "[antecedents] restore failed:" << full(error);
}

void loadError(const std::exception& error) {
    qWarning().noquote() << "[antecedents] load error:" << full(error);
}

void saveError(const QString& ref, const QString& userId, const std::exception& error) {
    // QDebug puts a space between the streamed parts, and noquote keeps it from wrapping each
    // QString in quotation marks.
    qWarning().noquote() << QStringLiteral("[antecedents] save error — ref:") << ref
                         << "| userId:" << userId << "| code:" << code(error)
                         << "| message:" << message(error) << "| full:" << full(error);
}

void saturation(const QString& wsId) {
    qWarning().noquote()
        << QStringLiteral(
               "[antecedents] saturation : éviction d'une affaire locale non sauvegardée")
        << wsId;
}

} // namespace ravelune::store::diagnostics
