// The printer set-up of a design's preview: the printer, the number of copies, the orientation
// and the pages to print (all, or a range of the pages made), confirmed with "OK".
#pragma once

#include "PrinterSettings.h"

#include <QDialog>

class QComboBox;
class QRadioButton;
class QSpinBox;

class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `settings`; a range is offered from 1 to `pageCount`.
    PrinterSetupDialog(const PrinterSettings &settings, int pageCount, QWidget *parent = nullptr);

    // What the dialog shows now; what replaces the design's settings when it is confirmed.
    PrinterSettings settings() const;

private:
    QComboBox *m_printer;
    QSpinBox *m_copies;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QRadioButton *m_allPages;
    QRadioButton *m_range;
    QSpinBox *m_from;
    QSpinBox *m_to;
};
