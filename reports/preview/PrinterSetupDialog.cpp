// Its own dialog rather than the system's print dialog, whose confirming button prints and
// which offers no orientation on every platform; the printers come from QPrinterInfo.
#include "PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {
// Keeps one of the two checked. Exclusive radio buttons would, but Tab then stops only at the
// checked one of them (the others are reached by the arrows), so a clerk who tabs to the other
// choice and presses Space meets the next group instead; here each choice is a Tab stop.
void pairChoices(QRadioButton *first, QRadioButton *second)
{
    for (auto [chosen, other] : {std::pair(first, second), std::pair(second, first)}) {
        chosen->setAutoExclusive(false);
        QObject::connect(chosen, &QRadioButton::clicked, other, [chosen, other] {
            chosen->setChecked(true);
            other->setChecked(false);
        });
    }
}
} // namespace

PrinterSetupDialog::PrinterSetupDialog(const PrinterSettings &settings, int pageCount, QWidget *parent)
    : QDialog(parent), m_printer(new QComboBox), m_copies(new QSpinBox),
      m_portrait(new QRadioButton(QStringLiteral("Portrait"))),
      m_landscape(new QRadioButton(QStringLiteral("Landscape"))),
      m_allPages(new QRadioButton(QStringLiteral("All pages"))), m_range(new QRadioButton(QStringLiteral("Pages"))),
      m_from(new QSpinBox), m_to(new QSpinBox)
{
    setWindowTitle(QStringLiteral("Printer setup"));
    setObjectName(QStringLiteral("PrinterSetup"));

    m_printer->setObjectName(QStringLiteral("Printer"));
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    const QString chosen = settings.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : settings.printerName;
    m_printer->setCurrentIndex(std::max(0, m_printer->findText(chosen)));
    m_copies->setObjectName(QStringLiteral("Copies"));
    m_copies->setRange(1, 999);
    m_copies->setValue(std::max(1, settings.copies));

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto *orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    pairChoices(m_portrait, m_landscape);
    (settings.orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    const int last = std::max(1, pageCount);
    for (QSpinBox *box : {m_from, m_to})
        box->setRange(1, last);
    m_from->setObjectName(QStringLiteral("FromPage"));
    m_to->setObjectName(QStringLiteral("ToPage"));
    const bool range = settings.firstPage > 0 || settings.lastPage > 0;
    m_from->setValue(range ? std::max(1, settings.firstPage) : 1);
    m_to->setValue(range && settings.lastPage > 0 ? settings.lastPage : last);
    pairChoices(m_allPages, m_range);
    (range ? m_range : m_allPages)->setChecked(true);
    auto *pages = new QGroupBox(QStringLiteral("Pages to print"));
    auto *pagesLayout = new QHBoxLayout(pages);
    pagesLayout->addWidget(m_allPages);
    pagesLayout->addWidget(m_range);
    pagesLayout->addWidget(m_from);
    pagesLayout->addWidget(new QLabel(QStringLiteral("to")));
    pagesLayout->addWidget(m_to);
    const auto enableRange = [this] {
        m_from->setEnabled(m_range->isChecked());
        m_to->setEnabled(m_range->isChecked());
    };
    connect(m_range, &QRadioButton::toggled, this, enableRange);
    enableRange();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_printer->setFocus(); // the first control takes the keys, whatever the platform chooses
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Printer"), m_printer);
    form->addRow(QStringLiteral("Copies"), m_copies);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // Enter confirms from every control. Set once the button is the dialog's: set before, the
    // dialog has no main default, and Cancel, once Tab has passed over it, stays the default.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

PrinterSettings PrinterSetupDialog::settings() const
{
    PrinterSettings s;
    s.printerName = m_printer->currentText();
    s.copies = m_copies->value();
    s.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (m_range->isChecked()) {
        s.firstPage = std::min(m_from->value(), m_to->value());
        s.lastPage = std::max(m_from->value(), m_to->value());
    }
    return s;
}
