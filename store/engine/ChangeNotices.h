// The store's signal that another connection may have committed to one of its tables: an open
// view that hears it paints again, and its reads then ask the change counts and drop what is
// stale. Delivered from the event loop, never in the middle of an operation of ours.
#pragma once

#include <QObject>

class ChangeNotices : public QObject {
    Q_OBJECT
signals:
    void arrived();
};
