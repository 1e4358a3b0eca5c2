// What the window tests share: a folder of fresh table files with rows put in through the
// store, a guard-running application for the test program, and a helper that answers the
// message boxes a test sets off.
#pragma once

#include "InventoryStore.h"
#include "StoreError.h"
#include "TableFiles.h"
#include "TableRows.h"
#include "TextForms.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

struct TableFolder {
    QTemporaryDir dir;

    TableFolder() { TableFiles::createAll(dir.path()); }
    QString path() const { return dir.path(); }

    // Adds rows (texts in field order, "" for empty) to one table, through a store of its own.
    void addRows(TTable InventoryStore::*table, const QList<QStringList> &rows) const
    {
        InventoryStore store(dir.path());
        store.open();
        TableRows::append(store.*table, rows);
    }

    // Every row of one table as its fields' texts joined by "|", read by a store of its own.
    QStringList rows(TTable InventoryStore::*table) const
    {
        InventoryStore store(dir.path());
        store.open();
        return TableRows::texts(store.*table);
    }
};

// Answers every message box that opens while it lives: records caption and text and presses
// `answer`. `onBox` runs first, while the box is up, for checks of what it holds back.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok) : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_timer.start(10);
    }
    QStringList captions;
    QStringList texts;
    std::function<void()> onBox;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        captions << box->windowTitle();
        texts << box->text();
        if (onBox)
            onBox();
        if (QAbstractButton *b = box->button(m_answer))
            b->click();
        else
            box->reject();
    }
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

// Closes every report preview that opens while it lives, after `onPreview` has run.
class PreviewCloser : public QObject {
public:
    PreviewCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, &PreviewCloser::poll);
        m_timer.start(10);
    }
    int closed = 0;
    std::function<void()> onPreview;

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("PrintPreview") && w->isVisible()) {
                if (onPreview)
                    onPreview();
                w->close();
                ++closed;
            }
        }
    }
    QTimer m_timer;
};

// Test programs run under the same failure guard as the program, with a fixed locale.
#define APP_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        disableScreenScaling();                                                                    \
        InventoryApplication app(argc, argv);                                                      \
        TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));                   \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
