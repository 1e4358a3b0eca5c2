// A report design: its name, the rows it prints, the page set-up, the printer settings chosen
// for it, and its bands. It also knows whether it is in a run or previewed, since a design
// is shown in one preview at a time.
#pragma once

#include "PageSetup.h"
#include "PrinterSettings.h"
#include "ReportBand.h"
#include "ReportSource.h"

#include <QString>
#include <memory>
#include <optional>

class ReportDesign {
public:
    ReportDesign(QString name, std::unique_ptr<ReportSource> source);
    ReportDesign(const ReportDesign &) = delete;
    ReportDesign &operator=(const ReportDesign &) = delete;

    const QString &name() const { return m_name; }
    // The text its page header prints in the title font ("Laporan Persediaan Barang"), which
    // names the report to people, in a print queue for one; empty when it prints none.
    QString printedTitle() const;
    ReportSource &source() const { return *m_source; }

    PageSetup pageSetup;
    PrinterSettings printerSettings;
    std::optional<ReportBand> pageHeader;
    std::optional<ReportBand> detail;
    std::optional<ReportBand> summary;

    // A design in a run or with its preview open takes no other preview.
    bool isRunning() const { return m_runs > 0; }
    bool isPreviewed() const { return m_previewed; }
    bool isBusy() const { return isRunning() || isPreviewed(); }

    void setPreviewed(bool previewed) { m_previewed = previewed; }
    // Expires with the design, so a window that outlives it knows not to touch it.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }
    void beginRun() { ++m_runs; }
    void endRun() { --m_runs; }

private:
    QString m_name;
    std::unique_ptr<ReportSource> m_source;
    int m_runs = 0;
    bool m_previewed = false;
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};
