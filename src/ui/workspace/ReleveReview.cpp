/*
 * Builds the review of one statement as a three-column grid: tick, picture, then value and note.
 * The constructor walks the plan's values, periods and claims in that order, works out a note, a
 * tone and a crop for each, and hands them to addRow. Each tick then writes straight into its own
 * element of m_plan through a pointer, so the plan's vectors must not grow or be reassigned once
 * the rows exist. The statement is read only while the rows are built; the appearance is kept by
 * reference and must outlive the widget.
 */
#include "ui/workspace/ReleveReview.h"

#include "rules/CorrectionsCles.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/common/PanelStyle.h"
#include "ui/workspace/ReleveTick.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

namespace ravelune::ui {

namespace {

namespace plan = store::releveImport;

// The picture of the page around a value, at most this size on screen.
constexpr QSize kCropBox(320, 56);
// How much further than its height allows a crop may shrink to show its whole width: more and
// its print would no longer be read.
constexpr qreal kWidthShrink = 0.85;
// A picture larger than this is not the crop of a value: it is not decoded at all.
constexpr qint64 kMaxCropPixels = 4'000'000;
constexpr int kColumnGap = 14;
constexpr int kRowGap = 8;
constexpr int kScrollRoom = 14;

// Looks for an exact match on `first`, then on `path`, then takes the first crop found among the
// row's cells. The pointer returned points into releve.crops, so it lasts only as long as that
// statement; null means no picture.
const QByteArray* cropAt(const store::ReleveLu& releve, const QString& path,
                         const QString& first = {}) {
    for (const QString& at : {first, path}) {
        if (at.isEmpty())
            continue;
        if (const auto it = releve.crops.find(at); it != releve.crops.end())
            return &it->second;
    }
    // A row's cells: the picture of any of them.
    const QString cells = path + u'.';
    for (const auto& [at, png] : releve.crops) {
        if (at.startsWith(cells))
            return &png;
    }
    return nullptr;
}

// The crop at a scale where its print can be read, never above its own. The reader centres a
// crop on its value, whose label is on its left: a crop still wider than the box keeps the value
// two thirds of the way across, to show more of the label than of what follows.
QImage shownCrop(const QImage& image, qreal ratio) {
    // Works in device pixels: at ratio 2 the box is 640 x 112. The image must not be null, since
    // its width and height are divisors below.
    const QSize box = kCropBox * ratio;
    const qreal byHeight = std::min(1.0, qreal(box.height()) / image.height());
    // Fits the height, and shrinks further for the width only down to 0.85 of that scale. At ratio
    // 1, a 600 x 100 image has byHeight 0.56 and needs 0.533 for its width, so it fits whole; a
    // 1200 x 100 one would need 0.267, so it stops at 0.476 and comes out 571 x 48.
    const qreal scale =
        std::min(byHeight, std::max(qreal(box.width()) / image.width(), byHeight * kWidthShrink));
    QImage shown = image.scaled(QSize(std::max(1, qRound(image.width() * scale)),
                                      std::max(1, qRound(image.height() * scale))),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (shown.width() > box.width()) {
        // For the 571-px example, 285 - 213 gives left = 72, which puts the centre of the crop at
        // 213 of 320. The clamp keeps the cut inside the image, and its upper bound is positive
        // because of the test above.
        const int left =
            std::clamp(shown.width() / 2 - box.width() * 2 / 3, 0, shown.width() - box.width());
        shown = shown.copy(left, 0, box.width(), shown.height());
    }
    return shown;
}

QLabel* cropLabel(const QByteArray* png, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("releveCrop"));
    // The size is the same with or without a picture, which keeps the column aligned.
    label->setFixedSize(kCropBox + QSize(8, 8));
    label->setAlignment(Qt::AlignCenter);
    QImage image;
    if (png) {
        // QBuffer wants a non-const array; the copy shares its data until one side is written to.
        QByteArray bytes = *png;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        // Asks the reader for the size before any decoding, so that an oversized picture costs no
        // pixel memory. The qint64 keeps the product from overflowing int.
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() <= kMaxCropPixels)
            image = reader.read();
    }
    // No crop, an unknown size, too many pixels and a failed decoding all end here.
    if (image.isNull()) {
        label->setText(QStringLiteral("Aperçu indisponible"));
        setStyleProperty(label, "tone", QStringLiteral("muted"));
        return label;
    }
    const qreal ratio = parent->devicePixelRatioF();
    QImage shown = shownCrop(image, ratio);
    // Tells Qt that the pixels are already at screen density; without it the picture would be
    // drawn twice too large at ratio 2.
    shown.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(shown));
    return label;
}

// Any key other than the four tested is named "indicatif", so a new kind of cell needs its own
// branch here.
QString cellNames(const QStringList& keys) {
    QStringList names;
    for (const QString& key : keys) {
        if (key == QLatin1String("debut"))
            names << QStringLiteral("début");
        else if (key == QLatin1String("fin"))
            names << QStringLiteral("fin");
        else if (key == QLatin1String("echeance"))
            names << QStringLiteral("échéance");
        else if (key == QLatin1String("immat"))
            names << QStringLiteral("immatriculation");
        else
            names << QStringLiteral("indicatif");
    }
    return names.join(QStringLiteral(", "));
}

// Holds accented letters in UTF-8: convert it with QString::fromUtf8, as fromLatin1 would garble
// them.
constexpr char kUnsure[] = "Lecture incertaine : vérifiez sur l'aperçu";

} // namespace

ReleveReview::ReleveReview(const Appearance& appearance, plan::Plan reviewed,
                           const store::ReleveLu& releve, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_plan(std::move(reviewed)),
      m_grid(new QGridLayout(this)) {
    setObjectName(QStringLiteral("releveReview"));
    // Room on the right for the scroll bar of a long list.
    m_grid->setContentsMargins(0, 0, kScrollRoom, 0);
    m_grid->setHorizontalSpacing(kColumnGap);
    m_grid->setVerticalSpacing(kRowGap);
    m_grid->setColumnStretch(2, 1);

    if (!m_plan.champs.empty())
        addSection(QStringLiteral("Valeurs lues"));
    // A non-const reference to the element itself, since addRow keeps the address of its `ticked`;
    // a loop over copies would leave that pointer dangling.
    for (plan::Champ& champ : m_plan.champs) {
        // The first case that holds wins: a value that both replaces another and is unsure says
        // only that it replaces, in amber.
        const QString note = champ.same         ? QStringLiteral("Déjà dans le dossier")
                             : champ.replaces   ? QStringLiteral("Remplace la valeur saisie")
                             : !champ.confident ? QString::fromUtf8(kUnsure)
                                                : QStringLiteral("Vide dans le dossier");
        const char* tone = champ.replaces || !champ.confident ? "amber" : "muted";
        QString label = champ.label;
        // Compares the characters of the key, not pointers.
        const std::string_view key(champ.key);
        if ((key == rules::correctionKeys::crmDeclare ||
             key == rules::correctionKeys::crmDeclareMoto) &&
            !m_plan.crmDate.isEmpty())
            label += QStringLiteral(" au ") + m_plan.crmDate;
        // A value the case already holds is still shown, but its tick is disabled.
        addRow(champ.ticked, !champ.same, label, plan::changeText(champ), note, tone,
               cropAt(releve, champ.sourcePath));
    }
    if (!m_plan.periodes.empty())
        addSection(QStringLiteral("Périodes"));
    for (std::size_t i = 0; i < m_plan.periodes.size(); ++i) {
        plan::Periode& periode = m_plan.periodes[i];
        QString note;
        // Tested before mergeInto alone, because a period with nothing new also has a row to merge
        // into. Rows count from 0 in the plan and from 1 on screen: mergeInto 0 reads "ligne 1".
        if (periode.nothingNew())
            note = QStringLiteral("Déjà dans le tableau (ligne %1)").arg(*periode.mergeInto + 1);
        else if (periode.mergeInto)
            note = QStringLiteral("Complète la ligne %1 : %2")
                       .arg(*periode.mergeInto + 1)
                       .arg(cellNames(periode.fills));
        else
            note = QStringLiteral("Nouvelle ligne du tableau");
        // Here the doubt is added to the note, so the broker sees both what happens to the row and
        // that the reading is unsure.
        if (!periode.confident)
            note += QStringLiteral(" · ") + QString::fromUtf8(kUnsure);
        // The picture of the start date is preferred, then that of the whole row, then that of any
        // of its cells.
        addRow(periode.ticked, !periode.nothingNew(), QStringLiteral("Période %1").arg(i + 1),
               plan::periodeText(periode.row), note, periode.confident ? "muted" : "amber",
               cropAt(releve, periode.sourcePath, periode.sourcePath + QStringLiteral(".debut")));
    }
    if (!m_plan.sinistres.empty())
        addSection(QStringLiteral("Sinistres"));
    for (std::size_t i = 0; i < m_plan.sinistres.size(); ++i) {
        plan::Sinistre& sinistre = m_plan.sinistres[i];
        // A known claim says so even for a motorcycle plan; only a new one is told where it goes.
        QString note = sinistre.known ? QStringLiteral("Déjà saisi")
                       : m_plan.moto  ? QStringLiteral("Ajouté aux antécédents moto")
                                      : QStringLiteral("Nouveau sinistre");
        if (!sinistre.confident)
            note += QStringLiteral(" · ") + QString::fromUtf8(kUnsure);
        addRow(sinistre.ticked, !sinistre.known, QStringLiteral("Sinistre %1").arg(i + 1),
               plan::sinistreText(sinistre.entry), note, sinistre.confident ? "muted" : "amber",
               cropAt(releve, sinistre.sourcePath, sinistre.sourcePath + QStringLiteral(".date")));
    }
}

// rowCount() is one past the last row, so titles and rows appear in the order in which addSection
// and addRow are called.
void ReleveReview::addSection(const QString& title) {
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("releveSection"));
    styleFieldLabel(label);
    m_grid->addWidget(label, m_grid->rowCount(), 0, 1, 3);
}

void ReleveReview::addRow(bool& ticked, bool offered, const QString& label, const QString& value,
                          const QString& note, const char* noteTone, const QByteArray* crop) {
    // Read once, before anything is added: the first addWidget raises rowCount(), and the three
    // cells would otherwise land on different rows.
    const int row = m_grid->rowCount();
    auto* tick = new ReleveTick(m_appearance, label, this);
    tick->setObjectName(QStringLiteral("releveTick"));
    // Set before the signal is connected, so building the rows emits no tickedChanged.
    tick->setChecked(offered && ticked);
    tick->setEnabled(offered);
    tick->setAccessibleName(label + QStringLiteral(" : ") + value);
    tick->setAccessibleDescription(note);
    m_grid->addWidget(tick, row, 0, Qt::AlignTop);
    m_grid->addWidget(cropLabel(crop, this), row, 1, Qt::AlignTop);

    auto* texts = new QWidget(this);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(2);
    auto* shown = new QLabel(value, texts);
    shown->setObjectName(QStringLiteral("releveValeur"));
    // The text may come from the document that was read; as plain text, a "<" in it is shown and
    // not taken for markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    auto* said = new QLabel(note, texts);
    said->setObjectName(QStringLiteral("releveEtat"));
    said->setTextFormat(Qt::PlainText);
    said->setWordWrap(true);
    setStyleProperty(said, "tone", QString::fromLatin1(noteTone));
    column->addWidget(shown);
    column->addWidget(said);
    m_grid->addWidget(texts, row, 2, Qt::AlignTop);

    // Brings the plan in line with the screen: a value that is not offered becomes unticked in the
    // plan even if it arrived ticked.
    ticked = tick->isChecked();
    bool* target = &ticked;
    // The plan is updated before the signal, so the count sent includes this change and a slot
    // that reads plan() sees it too.
    connect(tick, &QCheckBox::toggled, this, [this, target](bool on) {
        *target = on;
        Q_EMIT tickedChanged(m_plan.tickedCount());
    });
    // The vector only lists the ticks; they belong to this widget as its children.
    m_ticks.push_back(tick);
}

} // namespace ravelune::ui
