/*
 * Checks the settings editor: typed rule texts become numbers within range, product rows are
 * cleaned and given codes, and a reset empties the settings without touching the other stored
 * keys. Each test builds its own Fixture, which stacks a configuration and an editor on an
 * in-memory store, acts through the editor, then reads back either the raw JSON or the
 * configuration's typed getters. Two text helpers, one for codes and one for prefixes, are also
 * tested on their own.
 */
#include "session/ParametresEditor.h"
#include "store/ConfigStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// The order of the members matters, since each is built from those declared above it. The
// constructor body runs once all of them exist, so load() finds the store and the migration ready.
struct Fixture {
    Fixture() { config.load(); }
    // Needs a configuration already written to the store, because both results are dereferenced
    // unchecked.
    Json stored() { return *parseJson(*kv.get(keys::config)); }
    MemoryKeyValueStore kv;
    LegacyKeyMigration migration{kv};
    ConfigStore config{kv, migration};
    ParametresEditor editor{config};
};

Produit row(const char* code, const char* label, const char* compagnie = "",
            const char* bien = "AUTO", QStringList prefixes = {}) {
    return {QString::fromUtf8(code), QString::fromUtf8(label), QString::fromUtf8(compagnie),
            QString::fromUtf8(bien), std::move(prefixes)};
}

} // namespace

class TestParametresEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reglesStoredAndRefilled_data() {
        QTest::addColumn<QString>("autoText");
        QTest::addColumn<int>("stored");
        QTest::newRow("0 gives the default") << QStringLiteral("0") << 36;
        // An out-of-range number is not cut to the nearest limit: it falls back to the default,
        // 36.
        QTest::newRow("121 gives the default, not the bound") << QStringLiteral("121") << 36;
        QTest::newRow("48") << QStringLiteral("48") << 48;
        QTest::newRow("not a number") << QStringLiteral("abc") << 36;
        // Reading skips the leading space and stops at the first character that is not a digit, so
        // the unit typed after the number is ignored.
        QTest::newRow("leading integer") << QStringLiteral(" 60 mois") << 60;
    }
    void reglesStoredAndRefilled() {
        QFETCH(QString, autoText);
        QFETCH(int, stored);
        Fixture f;
        // The order is auto, moto, interruption, reliquat, hamon. Here 200 and 31 are out of range
        // and become 24 and 15, while 24 and 180 are stored as typed.
        f.editor.saveRegles({autoText, QStringLiteral("24"), QStringLiteral("200"),
                             QStringLiteral("31"), QStringLiteral("180")});
        QCOMPARE(dumpCompact(f.stored()),
                 dumpCompact(Json::parse(
                     R"({"ravelune":{"ri_mois":{"auto":)" + std::to_string(stored) +
                     R"(,"moto":24},"frise":{"interruption_mois":24,"reliquat_jours":15},)"
                     R"("hamon":{"jours":180}}})")));
        // The copy shown for editing gives the stored numbers, not the rejected texts.
        const ParametresCopie copie = f.editor.copie();
        QCOMPARE(copie.regles[0], QString::number(stored));
        QCOMPARE(copie.regles[2], QStringLiteral("24"));
        QCOMPARE(copie.regles[3], QStringLiteral("15"));
    }

    void reglesLeaveProduitsAlone() {
        Fixture f;
        // Products and rules are stored under the same module, so saving the rules must merge into
        // it and not replace it.
        f.editor.saveProduits({row("", "Auto Plus", "", "AUTO", {QStringLiteral("AP")})});
        f.editor.saveRegles({QStringLiteral("48"), QStringLiteral("24"), QStringLiteral("24"),
                             QStringLiteral("15"), QStringLiteral("33")});
        QCOMPARE(f.config.cfgProduits().size(), std::size_t(1));
        QCOMPARE(f.config.cfgRiMois().autoMois, 48);
    }

    void codeDepuisLibelle_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        QTest::newRow("accents and space")
            << QStringLiteral("Habitation Sérénité") << QStringLiteral("HABITATION_SERENITE");
        // Each run of other characters becomes one underscore, giving _AUTO_MOTO_, so removing a
        // single one at each end is enough.
        QTest::newRow("runs become one, edges trimmed once")
            << QStringLiteral(" -Auto & Moto!- ") << QStringLiteral("AUTO_MOTO");
        QTest::newRow("digits kept") << QStringLiteral("vuzu rs 2") << QStringLiteral("VUZU_RS_2");
        // Unlike an accented letter, the ligature has no base letter to fall back on, so it
        // becomes an underscore.
        QTest::newRow("ligature is another character")
            << QStringLiteral("Cœur") << QStringLiteral("C_UR");
    }
    void codeDepuisLibelle() {
        QFETCH(QString, label);
        QFETCH(QString, code);
        // The namespace is required: inside the class the bare name would find the test slot,
        // which hides the function under test.
        QCOMPARE(store::codeDepuisLibelle(label), code);
    }

    void splitPrefixes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("prefixes");
        QTest::newRow("commas split")
            << QStringLiteral("mrh, mrhmac")
            << QStringList{QStringLiteral("MRH"), QStringLiteral("MRHMAC")};
        QTest::newRow("a space stays inside")
            << QStringLiteral("mrh mrhmac") << QStringList{QStringLiteral("MRH MRHMAC")};
        QTest::newRow("empty pieces dropped")
            << QStringLiteral(" ,a,, b ,") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    }
    void splitPrefixes() {
        QFETCH(QString, typed);
        QFETCH(QStringList, prefixes);
        QCOMPARE(store::splitPrefixes(typed), prefixes);
    }

    void produitsSaved() {
        Fixture f;
        // Four rows go in and two come out. The first gets its code from its trimmed label and
        // loses its blank prefix; the second keeps KEEP although its label would give another
        // code. A blank label, or one such as "!!!" that yields no code, drops the row.
        f.editor.saveProduits({row("", " Habitation Sérénité ", " vuzu ", " maison ",
                                   {QStringLiteral(" mrh "), QStringLiteral(" ")}),
                               row("KEEP", "Gardé"), row("", "   "), row("", "!!!")});
        QCOMPARE(dumpCompact(f.stored()["ravelune"]["produits"]), dumpCompact(Json::parse(R"([
            {"code":"HABITATION_SERENITE","label":"Habitation Sérénité","compagnie":"VUZU",
             "bien":"MAISON","prefixes":["MRH"]},
            {"code":"KEEP","label":"Gardé","compagnie":"","bien":"AUTO","prefixes":[]}])")));
    }

    void retablirKeepsOtherKeys() {
        Fixture f;
        // Both keys are written straight to the store, bypassing the editor, so the checks below
        // can tell whether the reset reached beyond the settings.
        f.kv.set(keys::contrats, R"({"AB1":{"ref":"AB1"}})");
        f.kv.set(keys::workspaces, R"({"counter":1,"activeId":null,"workspaces":[]})");
        f.editor.saveRegles({QStringLiteral("48"), QStringLiteral("24"), QStringLiteral("24"),
                             QStringLiteral("15"), QStringLiteral("33")});
        f.editor.resetSettings();
        // The key stays, with an empty object as its value. The configuration in memory follows at
        // once: the next line reads 36 without another load().
        QCOMPARE(*f.kv.get(keys::config), std::string("{}"));
        QCOMPARE(f.config.cfgRiMois().autoMois, 36);
        QCOMPARE(*f.kv.get(keys::contrats), std::string(R"({"AB1":{"ref":"AB1"}})"));
        QVERIFY(f.kv.contains(keys::workspaces));
    }
};

QTEST_GUILESS_MAIN(TestParametresEditor)
#include "tst_parametres_editor.moc"
