/*
 * Builds the page where the distributed products are edited, one row per product. The fields write
 * to m_copie.produits as the user types, and the store is reached only when saveProduits() hands
 * the whole list to m_editor. Each row finds its product by index, so adding or removing one
 * rebuilds all the rows to keep the indices right. The company names typed in the rows feed one
 * shared list of suggestions, which refreshCompagnies() renews.
 */
#include "store/StoreError.h"
#include "ui/appearance/IconButton.h"
#include "ui/common/DialogParts.h"
#include "ui/common/PanelStyle.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/RaveluneParametres.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

// The introduction, with its bold parts and the code sample.
constexpr char kIntroduction1[] =
    " Quand vous saisissez une référence contrat dans un dossier, Ravelune cherche ici le "
    "produit dont le préfixe correspond, et affiche son libellé en haut du dossier. C'est un "
    "aide-mémoire d'affichage : <b>aucun calcul n'en dépend</b>, ni la frise, ni le CRM, ni "
    "la perte de bonus. Laisser cette liste vide n'empêche rien. ";
constexpr char kIntroduction2[] =
    " Un produit se résume à deux choses utiles : le <b>libellé</b> qui s'affichera, et le ou "
    "les <b>préfixes</b> par lesquels commencent ses références (séparés par des espaces). Si "
    "deux préfixes se ressemblent, le plus long l'emporte : <code>MRHMAC…</code> est reconnu "
    "comme le produit <code>MRHMAC</code>, pas comme <code>MRHMA</code>. ";
// Shown by rebuildProduitRows() while the list has no product.
constexpr char kEmpty[] =
    " Aucun produit pour l'instant. Ajoutez ceux que vous distribuez, ou laissez vide. ";

// Widths of the row's columns; the product label takes what is left.
constexpr int kCompagnieWidth = 150;
// These widths serve both the column heads and the rows; that is what keeps them aligned.
constexpr int kBienWidth = 110;
constexpr int kPrefixesWidth = 220;
// Also the height of the remove button, and the gap left at the end of the column heads, which
// have no title above that button.
constexpr int kRemoveWidth = 30;

// The text must be UTF-8. Rich text is set outright rather than detected, so the bold and code
// tags take effect; the object name gives the muted colour of the style sheet.
QLabel* paragraph(const char* html, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(html), parent);
    label->setObjectName(QStringLiteral("blocIntroduction"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    setPixelSize(label, 13);
    return label;
}

// The row shows no label beside its fields, so the accessible name is what tells a screen reader
// which one it is on. `name` is the same in every row: to reach one field by name, search within
// its row.
QLineEdit* produitField(const QString& text, const char* name, const QString& placeholder,
                        const QString& accessibleName, QWidget* row) {
    auto* field = new QLineEdit(text, row);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    return field;
}

// Styled through a property rather than an object name, as the style sheet matches
// QLabel[produitsTete="true"]. The label has no parent until its layout is set on the head row.
QLabel* columnHead(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setProperty("produitsTete", true);
    return label;
}

} // namespace

// m_emptyText, m_rows and m_compagnies must all be set before the rebuildProduitRows() call near
// the end, which uses the three of them.
QWidget* RaveluneParametres::buildProduits() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(12);
    column->addWidget(paragraph(kIntroduction1, page));
    column->addWidget(paragraph(kIntroduction2, page));

    auto* empty = new QLabel(QString::fromUtf8(kEmpty), page);
    empty->setObjectName(QStringLiteral("produitsVide"));
    empty->setWordWrap(true);
    m_emptyText = empty;
    column->addWidget(empty);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* compagnie = columnHead("Compagnie");
    compagnie->setFixedWidth(kCompagnieWidth);
    QLabel* bien = columnHead("Bien");
    bien->setFixedWidth(kBienWidth);
    QLabel* prefixes = columnHead("Préfixes");
    prefixes->setFixedWidth(kPrefixesWidth);
    head->addWidget(compagnie);
    head->addWidget(columnHead("Produit"), 1);
    head->addWidget(bien);
    head->addWidget(prefixes);
    head->addSpacing(kRemoveWidth);
    auto* headRow = new QWidget(page);
    headRow->setObjectName(QStringLiteral("produitsTete"));
    headRow->setLayout(head);
    head->setContentsMargins(0, 0, 0, 0);
    column->addWidget(headRow);

    // The rows have a container of their own, so emptying its layout leaves the column heads and
    // the buttons alone.
    auto* rows = new QWidget(page);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    column->addWidget(rows);
    // Goes with the page. The completers of the rows take it, so it has to exist before the first
    // row is built.
    m_compagnies = new QStringListModel(page);

    auto* add = makeDialogButton(QStringLiteral("Ajouter un produit"), ButtonRole::Secondary,
                                 QStringLiteral("ajouterProduit"), page);
    auto* save = makeDialogButton(QStringLiteral("Enregistrer le référentiel"), ButtonRole::Primary,
                                  QStringLiteral("enregistrerProduits"), page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(save);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // A new product starts blank, with "AUTO" as its code. The rows can be rebuilt at once here,
    // because this button stands outside them, unlike a row's remove button.
    connect(add, &QAbstractButton::clicked, this, [this] {
        m_copie.produits.push_back(
            {QString(), QString(), QString(), QStringLiteral("AUTO"), QStringList()});
        rebuildProduitRows();
    });
    connect(save, &QAbstractButton::clicked, this, &RaveluneParametres::saveProduits);
    rebuildProduitRows();
    headRow->setVisible(true);
    return page;
}

// Drops all the rows and builds them again from m_copie, so that row i and product i match once
// more after a change in their number.
void RaveluneParametres::rebuildProduitRows() {
    // takeAt() gives null once the layout is empty, which ends the loop. It hands back the layout
    // item alone, so the widget and the item are each deleted.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_emptyText->setVisible(m_copie.produits.empty());
    for (std::size_t i = 0; i < m_copie.produits.size(); ++i)
        m_rows->addWidget(buildProduitRow(i));
    refreshCompagnies();
}

// The row of the `i`-th product: its fields write to the copy being edited.
QWidget* RaveluneParametres::buildProduitRow(std::size_t i) {
    // This reference serves to fill the fields, within this call. The handlers below capture the
    // index instead: adding a product may move the vector's elements and leave a reference
    // dangling.
    store::Produit& produit = m_copie.produits[i];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("produitLigne"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    QLineEdit* compagnie = produitField(produit.compagnie, "produitCompagnie",
                                        QStringLiteral("VUZU"), QStringLiteral("Compagnie"), row);
    compagnie->setFixedWidth(kCompagnieWidth);
    // All the rows share one model, so a company typed in one is offered in the others.
    auto* completer = new QCompleter(m_compagnies, compagnie);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    compagnie->setCompleter(completer);

    QLineEdit* label = produitField(produit.label, "produitLibelle", QStringLiteral("VUZU RS"),
                                    QStringLiteral("Produit"), row);

    auto* bien = new QComboBox(row);
    bien->setObjectName(QStringLiteral("produitBien"));
    bien->setAccessibleName(QStringLiteral("Bien"));
    bien->setFixedWidth(kBienWidth);
    for (const store::Bien& entry : store::BIENS)
        bien->addItem(QString::fromLatin1(entry.label), QString::fromLatin1(entry.code));
    // Set before the signal is connected, so filling the row does not write to the copy. An
    // unknown code gives index -1, which leaves the box without a selection.
    bien->setCurrentIndex(bien->findData(produit.bien));

    QLineEdit* prefixes =
        produitField(produit.prefixes.join(QStringLiteral(", ")), "produitPrefixes",
                     QStringLiteral("810MIA"), QStringLiteral("Préfixes"), row);
    prefixes->setFixedWidth(kPrefixesWidth);

    auto* remove = new IconButton(m_appearance, Glyph::Close, row);
    remove->setObjectName(QStringLiteral("produitSupprimer"));
    remove->setToolTip(QStringLiteral("Supprimer"));
    remove->setAccessibleName(QStringLiteral("Supprimer"));
    remove->setDangerOnHover(true);
    remove->setFixedSize(kRemoveWidth, kRemoveWidth);

    line->addWidget(compagnie);
    line->addWidget(label, 1);
    line->addWidget(bien);
    line->addWidget(prefixes);
    line->addWidget(remove);

    connect(compagnie, &QLineEdit::textEdited, this, [this, i](const QString& text) {
        m_copie.produits[i].compagnie = text;
        refreshCompagnies();
    });
    connect(label, &QLineEdit::textEdited, this,
            [this, i](const QString& text) { m_copie.produits[i].label = text; });
    connect(bien, &QComboBox::currentIndexChanged, this,
            [this, i, bien] { m_copie.produits[i].bien = bien->currentData().toString(); });
    // Upper case as it is typed; the list shows joined once the field is left.
    connect(prefixes, &QLineEdit::textEdited, this, [this, i, prefixes](const QString& text) {
        // setText() moves the cursor to the end and does not emit textEdited, so the position is
        // put back and this handler is not entered again. Typing "810m" turns into "810M" with the
        // cursor where it was.
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = prefixes->cursorPosition();
            prefixes->setText(upper);
            prefixes->setCursorPosition(cursor);
        }
        // The copy follows every keystroke, while the field keeps the user's own separators until
        // it is left.
        m_copie.produits[i].prefixes = store::splitPrefixes(upper);
    });
    // The field may lose the focus after its product was removed and before the rows are rebuilt.
    // Of three products, removing the last leaves a size of 2, and its row, with i = 2, is
    // skipped.
    connect(prefixes, &QLineEdit::editingFinished, this, [this, i, prefixes] {
        if (i < m_copie.produits.size())
            prefixes->setText(m_copie.produits[i].prefixes.join(QStringLiteral(", ")));
    });
    connect(remove, &QAbstractButton::clicked, this, [this, i] {
        // The products after this one move down by one place, so the rows below hold indices that
        // are one too high until the rebuild.
        m_copie.produits.erase(m_copie.produits.begin() + static_cast<std::ptrdiff_t>(i));
        // Rows are rebuilt once the click is over: this button goes with them.
        QMetaObject::invokeMethod(this, &RaveluneParametres::rebuildProduitRows,
                                  Qt::QueuedConnection);
    });
    return row;
}

// Blank names are left out, but a name is kept as typed, spaces included. Duplicates are compared
// exactly: "VUZU" twice gives one entry, while "VUZU" and "vuzu" give two.
void RaveluneParametres::refreshCompagnies() {
    QStringList compagnies;
    for (const store::Produit& produit : m_copie.produits) {
        if (!produit.compagnie.trimmed().isEmpty() && !compagnies.contains(produit.compagnie))
            compagnies << produit.compagnie;
    }
    m_compagnies->setStringList(compagnies);
}

// Sends every product, not just the changed ones. The rows are then rebuilt from what m_editor
// gives back, which replaces the copy just edited.
void RaveluneParametres::saveProduits() {
    saveThenRefill([this] { m_editor.saveProduits(m_copie.produits); },
                   QStringLiteral("Référentiel enregistré"));
}

} // namespace ravelune::ui
