#pragma once

#include "store/AgencyStatus.h"
#include "store/StoreHealth.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace ravelune::ui {
class Appearance;
}

namespace ravelune::app {

// What the banner says about the store, in the user's words.
struct StoreBannerText {
    QString text;          // empty: no banner
    bool problem = false;  // saving is impossible (red) rather than a notice (amber)
    bool closable = false; // a notice the user may put away; a problem stays while it lasts
};

// `setAsideJournalPath`: a journal that was not the file's own, set aside at opening;
// `damaged`: a check of the file found damaged pages.
StoreBannerText storeBannerText(store::StoreHealth::Problem problem, const QString& setAsidePath,
                                const QString& setAsideJournalPath = {}, bool damaged = false);

// A strip across the window under the tabs, shown while the store cannot save (why, and that
// the edits are kept and retried), after a damaged file or a foreign journal was set aside at
// opening, and while the file is found damaged; with an agency server, while the server does not
// take the saves (the edits wait on this workstation).
class StoreBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreBanner)

public:
    StoreBanner(const ui::Appearance& appearance, const store::StoreHealth& health,
                QWidget* parent = nullptr, const store::AgencyStatus* agency = nullptr);

    QString text() const;

private:
    void refresh();
    void applyLook();

    const ui::Appearance& m_appearance;
    const store::StoreHealth& m_health;
    const store::AgencyStatus* m_agency;
    QLabel* m_text;
    QPushButton* m_close;
    bool m_problem = false;
    // The notice the user closed: not shown again while it says the same.
    QString m_dismissed;
};

} // namespace ravelune::app
