// Arbitrary bytes as a backup file given to the restore: the parse of a device read in chunks must
// agree with the JSON parser given the whole text, a refused file must leave the store as it was,
// and nothing may crash.
#include "FuzzProperty.h"
#include "rules/Json.h"
#include "store/BackupFile.h"
#include "store/JsonStream.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

using namespace ravelune;

void fill(store::KeyValueStore& kv) {
    kv.set(store::keys::config, R"({"ravelune":{"hamon":{"jours":40}}})");
    kv.set(store::keys::contrats, R"({"AB1":{"ref":"AB1"}})");
    kv.set(store::keys::theme, "dark");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const bool lu = store::deviceHoldsJson(buffer);
        // The parser takes a NUL byte for the end of its input; a NUL is never valid JSON.
        FUZZ_REQUIRE(lu == (!bytes.contains('\0') && acceptsJson(bytes.toStdString())));
    }
    store::MemoryKeyValueStore kv;
    fill(kv);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto check = store::checkBackup(buffer);
    if (!check) {
        store::MemoryKeyValueStore temoin;
        fill(temoin);
        for (const char* key : {store::keys::config, store::keys::contrats, store::keys::theme})
            FUZZ_REQUIRE(kv.get(key) == temoin.get(key));
        return 0;
    }
    FUZZ_REQUIRE(store::restoreBackup(kv, buffer, *check));
    // Whatever was restored reads back as JSON.
    for (const char* key : {store::keys::config, store::keys::contrats, store::keys::preferences,
                            store::keys::workspaces}) {
        if (const auto text = kv.get(key))
            FUZZ_REQUIRE(acceptsJson(*text));
    }
    return 0;
}
