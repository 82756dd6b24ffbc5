// Arbitrary bytes as positioned words into the statement reader's own stages (lines, tables,
// fields). Besides the sanitizers, what it gives must keep the shape the window reads.
#include "FuzzProperty.h"
#include "releve/Releve.h"
#include "releve/ReleveJson.h"

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

namespace {

using namespace ravelune::releve;

// Each word: one byte of page, four of geometry, then its text up to a newline. Coordinates
// cover an A4 page; the text is UTF-8.
Document wordsOf(const std::uint8_t* data, std::size_t size) {
    Document document;
    std::size_t at = 0;
    // A word needs its five header bytes, so a shorter tail is dropped, and an input under five
    // bytes gives a document without pages.
    while (at + 5 <= size && document.pages.size() <= 3) {
        const int page = data[at] % 3;
        // Pages are made up to the index asked for, so the vector has no gaps: a first word with
        // page byte 5 (5 % 3 = 2) makes pages 1, 2 and 3, the first two still empty.
        while (static_cast<int>(document.pages.size()) <= page) {
            Page p;
            p.number = static_cast<int>(document.pages.size()) + 1;
            p.size = QSizeF(595, 842);
            document.pages.push_back(p);
        }
        // The added 1 keeps width and height above zero even for zero bytes. At 255 the box starts
        // at x 612, y 841.5 and measures 205 by 26.5, so a word can also stick out of the page.
        const QRectF box(data[at + 1] * 2.4, data[at + 2] * 3.3, 1 + data[at + 3] * 0.8,
                         1 + data[at + 4] * 0.1);
        at += 5;
        std::size_t end = at;
        while (end < size && data[end] != '\n')
            ++end;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + at),
                                               static_cast<qsizetype>(end - at));
        document.pages[static_cast<std::size_t>(page)].words.push_back(Word{text, box, 1.0});
        // Steps over the newline. Without one, end equals size, so at passes size and the loop
        // stops.
        at = end + 1;
    }
    return document;
}

void checkShape(const Releve& releve) {
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    static const QRegularExpression day(QStringLiteral("^\\d\\d/\\d\\d$"));
    // A refused reading must say why and carry no values, or the window could show leftovers of a
    // failed recognition.
    if (!releve.ok) {
        FUZZ_REQUIRE(!releve.error.isEmpty());
        FUZZ_REQUIRE(releve.periodes.empty() && releve.sinistres.empty());
        for (const Value& v : releve.corrections)
            FUZZ_REQUIRE(!v.present());
        return;
    }
    // Only the shape is checked, not the calendar: 99/99/2024 passes.
    for (const Correction c :
         {Correction::DateNaissance, Correction::DatePermis, Correction::DateImmatriculation,
          Correction::CrmDate, Correction::DateReleve}) {
        const Value& v = releve.correction(c);
        FUZZ_REQUIRE(!v.present() || date.match(v.text).hasMatch());
    }
    const Value& crm = releve.correction(Correction::CrmDeclare);
    FUZZ_REQUIRE(!crm.present() || (crm.text.toDouble() >= 0.5 && crm.text.toDouble() <= 3.5));
    for (const PeriodeLue& p : releve.periodes) {
        FUZZ_REQUIRE(!p.debut.present() || date.match(p.debut.text).hasMatch());
        FUZZ_REQUIRE(!p.fin.present() || date.match(p.fin.text).hasMatch());
        FUZZ_REQUIRE(!p.echeance.present() || day.match(p.echeance.text).hasMatch());
        FUZZ_REQUIRE(p.indicatif.text.size() <= 20);
    }
    for (const SinistreLu& s : releve.sinistres) {
        FUZZ_REQUIRE(!s.date.present() || date.match(s.date.text).hasMatch());
        const bool takesShare =
            s.type.text == QStringLiteral("Matériel") || s.type.text == QStringLiteral("Corporel");
        // Any other claim type must come without a share.
        FUZZ_REQUIRE(takesShare || !s.resp.present());
        FUZZ_REQUIRE(!s.resp.present() || s.resp.text == QStringLiteral("0%") ||
                     s.resp.text == QStringLiteral("50%") || s.resp.text == QStringLiteral("100%"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Releve releve = recognize(wordsOf(data, size));
    checkShape(releve);
    // With the default handler, dump throws on invalid UTF-8; replace substitutes such bytes
    // instead.
    const std::string line = releveJson(QStringLiteral("f.pdf"), releve)
                                 .dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    FUZZ_REQUIRE(!line.empty());
    (void)sourcesJson(releve);
    return 0;
}
