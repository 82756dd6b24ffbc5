/*
 * Checks how configuration text held in a key-value store becomes typed settings, products and
 * company lookups, and how changes go back to the store. Most tests put JSON text under the
 * configuration key, let a small fixture load it, then compare the accessors' answers with the
 * values expected. The load has to come after the text is in place, because a second load does not
 * read the store again. Other tests build the store, the migration and the configuration by hand,
 * either to start from legacy keys or to make writes fail. Table-driven tests get their rows from
 * the function of the same name ending in _data.
 */
#include "RefusingStore.h"
#include "store/ConfigStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// A store holding the given configuration text, and a loaded ConfigStore over it.
struct Fixture {
    explicit Fixture(const std::optional<std::string>& configText = std::nullopt) {
        // Without text the key is left absent, which is a different case from a key holding empty
        // text. The text must be set before load(), since later changes to the store are not
        // picked up.
        if (configText)
            kv.set(keys::config, *configText);
        config.load();
    }
    // Members are built in declaration order, and both objects below take this store in their
    // constructors, so it has to stay first. The migration must likewise come before the
    // configuration that receives it.
    MemoryKeyValueStore kv;
    LegacyKeyMigration migration{kv};
    ConfigStore config{kv, migration};
};

std::string withModule(const std::string& module) {
    // The argument is pasted in as raw JSON and not checked, so a caller can pass a module that is
    // not an object: "x" with its quotes gives {"ravelune":"x"}.
    return R"({"ravelune":)" + module + "}";
}

} // namespace

class TestConfigStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyStoreGivesDefaults() {
        Fixture f;
        // These are the fallback values the other tests rely on: 36 and 24 months, 24 and 15 for
        // the frise settings, 33 days for hamon. An unknown reference resolves to an empty string
        // rather than an error.
        QCOMPARE(f.config.cfgRiMois(), (RiMois{36, 24}));
        QCOMPARE(f.config.cfgFrise(), (FriseConfig{24, 15}));
        QCOMPARE(f.config.cfgHamonJours(), 33);
        QVERIFY(f.config.cfgProduits().empty());
        QCOMPARE(f.config.resolveCompagnie(QStringLiteral("AB123")), QString());
    }

    // Each row gives only the module's inner JSON and the three values expected from it. A setting
    // the row does not mention is expected at its default, so a bad value in one group must not
    // disturb the others. Accepted upper limits show in pairs: reliquat 30 passes and 31 does not,
    // hamon 180 passes and 181 does not.
    void rangedSettings_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("riAuto");
        QTest::addColumn<int>("reliquat");
        QTest::addColumn<int>("hamon");
        QTest::newRow("text 48") << R"({"ri_mois":{"auto":"48"}})" << 48 << 15 << 33;
        QTest::newRow("number 48") << R"({"ri_mois":{"auto":48}})" << 48 << 15 << 33;
        // A value outside the range gives the default 36, not the nearest bound. Zero would
        // otherwise read as 1 or 0, and 121 as 120.
        QTest::newRow("zero is out of range") << R"({"ri_mois":{"auto":0}})" << 36 << 15 << 33;
        QTest::newRow("121 is out of range") << R"({"ri_mois":{"auto":121}})" << 36 << 15 << 33;
        QTest::newRow("150 gives the default, not the bound")
            << R"({"ri_mois":{"auto":150}})" << 36 << 15 << 33;
        QTest::newRow("letters") << R"({"ri_mois":{"auto":"abc"}})" << 36 << 15 << 33;
        QTest::newRow("36.9 reads 36") << R"({"ri_mois":{"auto":36.9}})" << 36 << 15 << 33;
        // Leading blanks and trailing words are tolerated in a text value: " 48 mois" reads as 48.
        QTest::newRow("digits then a word")
            << R"({"ri_mois":{"auto":" 48 mois"}})" << 48 << 15 << 33;
        QTest::newRow("negative") << R"({"ri_mois":{"auto":"-5"}})" << 36 << 15 << 33;
        QTest::newRow("null member") << R"({"ri_mois":{"auto":null}})" << 36 << 15 << 33;
        QTest::newRow("group not an object") << R"({"ri_mois":12})" << 36 << 15 << 33;
        QTest::newRow("reliquat 31 out of range")
            << R"({"frise":{"reliquat_jours":31}})" << 36 << 15 << 33;
        QTest::newRow("reliquat 30") << R"({"frise":{"reliquat_jours":30}})" << 36 << 30 << 33;
        QTest::newRow("hamon 180") << R"({"hamon":{"jours":180}})" << 36 << 15 << 180;
        QTest::newRow("hamon 181") << R"({"hamon":{"jours":181}})" << 36 << 15 << 33;
        // Here the quotes belong to the JSON, so the stored text is {"ravelune":"x"} and all three
        // settings fall back.
        QTest::newRow("module not an object") << R"("x")" << 36 << 15 << 33;
    }
    void rangedSettings() {
        QFETCH(QString, module);
        QFETCH(int, riAuto);
        QFETCH(int, reliquat);
        QFETCH(int, hamon);
        Fixture f(withModule(module.toStdString()));
        QCOMPARE(f.config.cfgRiMois().autoMois, riAuto);
        // No row sets the moto duration, so it has to stay at 24 even when its neighbour in the
        // same group is changed or rejected.
        QCOMPARE(f.config.cfgRiMois().motoMois, 24);
        QCOMPARE(f.config.cfgFrise().reliquatJours, reliquat);
        QCOMPARE(f.config.cfgHamonJours(), hamon);
    }

    // Text that does not parse, or parses to a scalar or null, must load without an error and
    // leave the defaults in force. An array is the exception: it is kept as the loaded value, yet
    // still yields no settings.
    void damagedValuesLoadAsEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("isArray");
        QTest::newRow("invalid json") << QStringLiteral("{oops") << false;
        QTest::newRow("null") << QStringLiteral("null") << false;
        QTest::newRow("number") << QStringLiteral("42") << false;
        QTest::newRow("text") << QStringLiteral("\"x\"") << false;
        // The fixture receives an optional holding an empty string, so the key exists with empty
        // text. This differs from the absent key tested in emptyStoreGivesDefaults.
        QTest::newRow("empty text") << QString() << false;
        QTest::newRow("array is accepted") << QStringLiteral("[1,2]") << true;
    }
    void damagedValuesLoadAsEmpty() {
        QFETCH(QString, stored);
        QFETCH(bool, isArray);
        Fixture f(stored.toStdString());
        QCOMPARE(f.config.config().is_array(), isArray);
        QCOMPARE(f.config.cfgRiMois(), (RiMois{36, 24}));
        QVERIFY(f.config.cfgProduits().empty());
    }

    void loadReadsOnlyOnce() {
        Fixture f(withModule(R"({"hamon":{"jours":40}})"));
        // The store now says 50 while the loaded value is 40. The second load() must leave 40 in
        // place, so a caller cannot use it to refresh from the store.
        f.kv.set(keys::config, withModule(R"({"hamon":{"jours":50}})"));
        f.config.load();
        QCOMPARE(f.config.cfgHamonJours(), 40);
    }

    // The fixture cannot be used here, because it loads the configuration before a test could add
    // legacy keys. Calling load() alone has to be enough to trigger the copy.
    void legacyConfigIsMigratedOnce() {
        MemoryKeyValueStore kv;
        kv.set(keys::legacyConfig, R"({"ostrel":{"hamon":{"jours":40}},"autre":1})");
        kv.set(keys::legacyPreferences, R"({"colonnes":{"validation":1}})");
        LegacyKeyMigration migration(kv);
        ConfigStore config(kv, migration);
        config.load();
        // The member "ostrel" is renamed to "ravelune" and moves behind "autre", although it came
        // first in the legacy text. Its content is unchanged, so the hamon value 40 is readable
        // straight after the load.
        QCOMPARE(*kv.get(keys::config),
                 std::string(R"({"autre":1,"ravelune":{"hamon":{"jours":40}}})"));
        QCOMPARE(config.cfgHamonJours(), 40);
        // Migration copies rather than moves: the legacy key is still there afterwards.
        QVERIFY(kv.contains(keys::legacyConfig));
        // Byte for byte for the other pairs.
        QCOMPARE(*kv.get(keys::preferences), std::string(R"({"colonnes":{"validation":1}})"));
        // No legacy contracts were stored, so the current contracts key must not be created, not
        // even with empty content.
        QVERIFY(!kv.contains(keys::contrats));
    }

    // An empty "current" column means that the key is absent before the migration. The renaming
    // applies only to an object with the old module name and no new one; the other legacy texts
    // here are copied as they are.
    void legacyKeyDoesNotOverwriteCurrent_data() {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("current present") << R"({"ostrel":{}})"
                                         << R"({"ravelune":{"a":1}})"
                                         << R"({"ravelune":{"a":1}})";
        // Renaming here would collide with the existing "ravelune" member and lose one of the two
        // modules, so both stay.
        QTest::newRow("both modules: copied unchanged")
            << R"({"ostrel":{},"ravelune":{"b":2}})" << QString()
            << R"({"ostrel":{},"ravelune":{"b":2}})";
        QTest::newRow("array copied unchanged")
            << R"([{"ostrel":1}])" << QString() << R"([{"ostrel":1}])";
        QTest::newRow("not json copied unchanged") << "{ostrel" << QString() << "{ostrel";
    }
    void legacyKeyDoesNotOverwriteCurrent() {
        QFETCH(QString, legacy);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        MemoryKeyValueStore kv;
        kv.set(keys::legacyConfig, legacy.toStdString());
        if (!current.isEmpty())
            kv.set(keys::config, current.toStdString());
        LegacyKeyMigration migration(kv);
        migration.migrateLegacyKeys();
        QCOMPARE(QString::fromStdString(*kv.get(keys::config)), expected);
    }

    void migrationIgnoresARefusingStoreAndRunsOnce() {
        testing::RefusingStore kv;
        // Written through the inner store, so that the legacy text is in place before refusal is
        // switched on.
        kv.inner().set(keys::legacyConfig, R"({"ostrel":{}})");
        kv.setRefusing(true);
        LegacyKeyMigration migration(kv);
        // The refused write must not escape as an exception. This failed attempt still counts as
        // the single run, so the second call does nothing even though the store accepts writes
        // again, and the current key stays absent.
        migration.migrateLegacyKeys();
        kv.setRefusing(false);
        migration.migrateLegacyKeys();
        QVERIFY(!kv.contains(keys::config));
    }

    void products_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("expected"); // code|label|compagnie|bien|prefixes
        // Codes, labels and prefixes lose their outer blanks, prefixes go to upper case, empty
        // ones are dropped and the number 3 becomes text. Entries with a blank code, with no code,
        // or that are not objects are skipped, which leaves one product out of four.
        QTest::newRow("produits list")
            << R"({"produits":[{"code":" P1 ","label":" Alpha ","compagnie":"ALP","bien":"AUTO","prefixes":[" ab ","","cd",3]},{"code":"  "},{"label":"x"},"bad"]})"
            << QStringList{QStringLiteral("P1|Alpha|ALP|AUTO|AB,CD,3")};
        // The legacy list is a fallback for a missing "produits" member, not for an empty one. A
        // user who has removed every product must not see the old entries return.
        QTest::newRow("empty produits hides legacy compagnies")
            << R"({"produits":[],"compagnies":[{"prefix":"A","label":"x"}]})" << QStringList{};
        // Labels are matched without regard to case, so "Alpha" and "ALPHA" form one product. The
        // first spelling is kept as label, and the repeated prefix AL1 is listed once.
        QTest::newRow("legacy entries of one label merge")
            << R"({"compagnies":[{"prefix":"al1","label":"Alpha"},{"prefix":"AL2","label":"ALPHA"},{"prefix":"al1","label":"Alpha"}]})"
            << QStringList{QStringLiteral("ALPHA|Alpha|||AL1,AL2")};
        // The code is the label in upper case, with the run of characters outside plain letters
        // turned into one underscore: the blank and the É of "Mutuelle Éco" together give
        // MUTUELLE_CO. The entry without a prefix is left out.
        QTest::newRow("legacy code from accented label")
            << R"({"compagnies":[{"prefix":"m","label":"Mutuelle Éco"},{"label":"no prefix"}]})"
            << QStringList{QStringLiteral("MUTUELLE_CO|Mutuelle Éco|||M")};
        QTest::newRow("legacy entry without label uses the prefix")
            << R"({"compagnies":[{"prefix":"zz9"}]})" << QStringList{QStringLiteral("ZZ9||||ZZ9")};
        QTest::newRow("prefixes not a list") << R"({"produits":[{"code":"X","prefixes":"AB"}]})"
                                             << QStringList{QStringLiteral("X||||")};
    }
    void products() {
        QFETCH(QString, module);
        QFETCH(QStringList, expected);
        Fixture f(withModule(module.toStdString()));
        QStringList actual;
        // Flattens each product into one string, so that a mismatch shows all its fields at once
        // and an empty field still leaves its separator visible.
        for (const Produit& p : f.config.cfgProduits())
            actual << QStringList{p.code, p.label, p.compagnie, p.bien, p.prefixes.join(u',')}.join(
                u'|');
        QCOMPARE(actual, expected);
    }

    // References are compared after trimming and in upper case, so "abc123" fits both AB and ABC
    // and goes to the longer one. No match and a blank reference both give an empty string.
    void resolveLongestPrefix_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("compagnie");
        QTest::newRow("longer prefix wins") << "abc123"
                                            << "Deux";
        QTest::newRow("short prefix") << "ab9"
                                      << "Un";
        QTest::newRow("second prefix of a product") << " x-1 "
                                                    << "Deux";
        QTest::newRow("no match") << "Q1"
                                  << "";
        QTest::newRow("blank") << "   "
                               << "";
        // ZZ belongs to both products, so length cannot decide and the order of the product list
        // does.
        QTest::newRow("equal length: first met") << "ZZ1"
                                                 << "Un";
    }
    void resolveLongestPrefix() {
        QFETCH(QString, reference);
        QFETCH(QString, compagnie);
        Fixture f(withModule(
            R"({"produits":[{"code":"P1","label":"Un","prefixes":["AB","ZZ"]},{"code":"P2","label":"Deux","prefixes":["ABC","X","ZZ"]}]})"));
        QCOMPARE(f.config.resolveCompagnie(reference), compagnie);
    }

    void nestedPrefixes() {
        Fixture f(withModule(
            R"({"produits":[{"code":"A","label":"A","prefixes":["A"]},{"code":"AB","label":"AB","prefixes":["AB"]}]})"));
        // The product with the shorter prefix A comes first in the list, so a search stopping at
        // the first match would return A instead of AB.
        QCOMPARE(f.config.resolveProduit(QStringLiteral("AB-1"))->code, QStringLiteral("AB"));
        QCOMPARE(f.config.cfgCompagnies().size(), std::size_t(2));
    }

    void labelBienOfCodes() {
        QCOMPARE(labelBien(QStringLiteral("MAISON")), QStringLiteral("Maison"));
        // A code with no known label comes back unchanged, so the caller still has something to
        // show.
        QCOMPARE(labelBien(QStringLiteral("BATEAU")), QStringLiteral("BATEAU"));
        QCOMPARE(labelBien(QString()), QString());
    }

    void saveModuleMergesAndKeepsOrder() {
        Fixture f(
            R"({"autre":{"k":1},"ravelune":{"produits":[{"code":"P"}],"frise":{"reliquat_jours":10,"interruption_mois":12}}})");
        // The merge works on the module's direct members: "produits" is not in the patch and
        // survives, "frise" is replaced where it stands, and "hamon" is new and goes last. The
        // neighbouring "autre" module is untouched.
        QVERIFY(f.config.saveModule(
            "ravelune", Json::parse(R"({"frise":{"reliquat_jours":20},"hamon":{"jours":40}})")));
        QCOMPARE(
            *f.kv.get(keys::config),
            std::string(
                R"({"autre":{"k":1},"ravelune":{"produits":[{"code":"P"}],"frise":{"reliquat_jours":20},"hamon":{"jours":40}}})"));
        // A sub-object is replaced whole: the interruption setting falls back to its default.
        QCOMPARE(f.config.cfgFrise(), (FriseConfig{24, 20}));
    }

    void refusedSaveKeepsValuesInMemory() {
        testing::RefusingStore kv;
        LegacyKeyMigration migration(kv);
        ConfigStore config(kv, migration);
        config.load();
        kv.setRefusing(true);
        // The error reaches the caller, but the new value stays in memory: 99 is readable although
        // nothing was written. Code that catches this error must not assume the configuration went
        // back to its earlier state.
        QVERIFY_THROWS_EXCEPTION(
            StoreError, config.saveModule("ravelune", Json::parse(R"({"hamon":{"jours":99}})")));
        QCOMPARE(config.cfgHamonJours(), 99);
        QVERIFY(!kv.contains(keys::config));
    }

    void replaceConfigRefusesNonObjects_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("object") << "{}" << true;
        QTest::newRow("array") << "[]" << false;
        QTest::newRow("null") << "null" << false;
        QTest::newRow("number") << "3" << false;
        QTest::newRow("text") << "\"t\"" << false;
    }
    void replaceConfigRefusesNonObjects() {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        Fixture f(withModule(R"({"hamon":{"jours":40}})"));
        QCOMPARE(f.config.replaceConfig(Json::parse(value.toStdString())), accepted);
        // An accepted empty object wipes the former setting, so hamon returns to its default 33. A
        // refused value leaves both the 40 in memory and the stored text as they were, and is
        // reported by the return value, not by an exception.
        QCOMPARE(f.config.cfgHamonJours(), accepted ? 33 : 40);
        QCOMPARE(*f.kv.get(keys::config),
                 accepted ? std::string("{}") : withModule(R"({"hamon":{"jours":40}})"));
    }
};

QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_config_store.moc"
