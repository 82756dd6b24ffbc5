/*
 * Writes the session's store failures and recoveries to the lcSession log, failures and saturation
 * as warnings, recoveries as information. Nothing is counted here: the caller keeps the number of
 * failures, reports the first of a run and passes the total once it ends, as writeList does for
 * the list.
 */
#include "session/WorkspaceDiagnostics.h"

#include "session/Logging.h"
#include "store/StoreError.h"

namespace ravelune::store::diagnostics {
namespace {

QString message(const StoreError& error) {
    return QString::fromUtf8(error.what());
}

// The whole error, as a console would print the object.
QString full(const StoreError& error) {
    // The message goes in last, because arg() fills the lowest marker left: a "%1" inside the
    // message would otherwise be replaced by the next call.
    return QStringLiteral("StoreError(%1): %2").arg(error.code()).arg(message(error));
}

} // namespace

void persistFailed(const StoreError& error) {
    qCWarning(lcSession).noquote() << "persist failed:" << full(error);
}

void persistRecovered(int failures) {
    qCInfo(lcSession).noquote() << "persist recovered after" << failures << "failed attempts";
}

void restoreFailed(const StoreError& error) {
    qCWarning(lcSession).noquote() << "restore failed:" << full(error);
}

void loadError(const StoreError& error) {
    qCWarning(lcSession).noquote() << "load error:" << full(error);
}

void saveError(const QString& wsId, const QString& userId, const StoreError& error) {
    qCWarning(lcSession).noquote()
        << "save error — case:" << wsId << "| userId:" << userId << "| code:" << error.code()
        << "| message:" << message(error) << "| full:" << full(error);
}

void saveRecovered(const QString& wsId, int failures) {
    qCInfo(lcSession).noquote() << "save recovered — case:" << wsId << "| after" << failures
                                << "failed attempts";
}

void saturation() {
    qCWarning(lcSession).noquote()
        << "saturation: no open case can make room without loss, none opened";
}

} // namespace ravelune::store::diagnostics
