// What the window tests share: fresh tables (a folder of files, or a schema on the run's test
// server) with rows put in through the store, the main window made on them, keys played as a
// user types them, a guard-running application for the test program, and a helper that answers
// the message boxes a test sets off.
#pragma once

#include "InventoryStore.h"
#include "StoreError.h"
#include "TForm1.h"
#include "TableRows.h"
#include "TestStore.h"
#include "TextForms.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

struct TestTables : TestStore {
    TestTables() { createAll(); }

    // Adds rows (texts in field order, "" for empty) to one table, through a store of its own.
    void addRows(TTable InventoryStore::*table, const QList<QStringList> &rows) const
    {
        InventoryStore store(location());
        store.open();
        TableRows::append(store.*table, rows);
    }

    // Every row of one table as its fields' texts joined by "|", read by a store of its own.
    QStringList rows(TTable InventoryStore::*table) const
    {
        InventoryStore store(location());
        store.open();
        return TableRows::texts(store.*table);
    }
};

// A window on `folder`'s tables as the program makes it: the working directory is the test's
// folder (the tables' own in file mode).
inline std::unique_ptr<TForm1> makeWindow(const TestTables &folder)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    auto form = std::make_unique<TForm1>(folder.location());
    QDir::setCurrent(before);
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active; key tests may miss their target");
    return form;
}

// Plays keys written as "Down C-End 'ab' S-Tab C-a KPDecimal": key names, C- for Ctrl, S- for Shift, A- for Alt, a
// single letter for its key, and quoted texts typed one character at a time; `send` delivers
// each key with its modifiers and text.
inline void playKeys(const QString &keys,
                     const std::function<void(Qt::Key, Qt::KeyboardModifiers, const QString &)> &send)
{
    static const QHash<QString, Qt::Key> names = {
        {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}, {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
        {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown},
        {"Tab", Qt::Key_Tab}, {"Backtab", Qt::Key_Backtab}, {"Ins", Qt::Key_Insert}, {"Del", Qt::Key_Delete},
        {"Esc", Qt::Key_Escape}, {"Enter", Qt::Key_Return}, {"F2", Qt::Key_F2}, {"Space", Qt::Key_Space},
        {"BS", Qt::Key_Backspace}, {"F10", Qt::Key_F10}, {"Alt", Qt::Key_Alt},
    };
    for (QString token : keys.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'\'')) {
            for (QChar c : token.mid(1, token.size() - 2)) {
                const QChar upper = c.toUpper();
                const auto key = upper.isLetterOrNumber() ? Qt::Key(upper.unicode()) : Qt::Key(c.unicode());
                send(key, Qt::NoModifier, QString(c));
            }
            continue;
        }
        Qt::KeyboardModifiers mods;
        while (token.size() > 2 && token[1] == u'-') {
            mods |= token[0] == u'C' ? Qt::ControlModifier : token[0] == u'A' ? Qt::AltModifier : Qt::ShiftModifier;
            token = token.mid(2);
        }
        if (token == QLatin1String("KPDecimal")) { // the keypad's decimal key, which X gives a "."
            send(Qt::Key_Period, mods | Qt::KeypadModifier, QStringLiteral("."));
            continue;
        }
        if (token.size() == 1 && token[0].isLetter()) {
            send(Qt::Key(token[0].toUpper().unicode()), mods, QString());
            continue;
        }
        QVERIFY2(names.contains(token), qPrintable(token));
        send(names[token], mods, QString());
    }
}

// Keys as the window system delivers them: to the window, which hands them to its focus widget.
inline void typeIntoWindow(QWidget *window, const QString &keys)
{
    playKeys(keys, [window](Qt::Key key, Qt::KeyboardModifiers mods, const QString &text) {
        QWindow *handle = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowHandle()
                                                            : window->windowHandle();
        if (text.isEmpty())
            QTest::keyClick(handle, key, mods);
        else
            QTest::sendKeyEvent(QTest::Click, handle, key, text, mods);
    });
}

// Answers every message box that opens while it lives: records caption and text and presses
// `answer`, by a click or, with `byEnter`, by the Enter key. `onBox` runs first, while the box
// is up, for checks of what it holds back. The box shows a quoted name with no-break spaces,
// and a long unbroken run with a break allowed after each character; the text is recorded as
// it reads.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok, bool byEnter = false)
        : m_answer(answer), m_byEnter(byEnter)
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
        texts << QString(box->text()).replace(QChar::Nbsp, u' ').remove(QChar(0x200B));
        if (onBox)
            onBox();
        if (m_byEnter) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            return;
        }
        if (QAbstractButton *b = box->button(m_answer))
            b->click();
        else
            box->reject();
    }
    QMessageBox::StandardButton m_answer;
    bool m_byEnter;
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
        scaleWithScreen();                                                                         \
        InventoryApplication app(argc, argv);                                                      \
        TextForms::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));                   \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
