// The binding object registers with its data set, which emits its signals.
#include "TDataSource.h"

#include "TDataSet.h"

#include <QMetaMethod>

TDataSource::TDataSource(const QString &objectName, TDataSet &dataSet) : m_dataSet(dataSet)
{
    setObjectName(objectName);
    m_dataSet.attachDataSource(this);
}

TDataSource::~TDataSource()
{
    m_dataSet.detachDataSource(this);
}

// Asked again after any connection or disconnection, of every signal (a disconnection of all of
// them names none), so that it is never false while anything is connected.
bool TDataSource::listened() const
{
    if (m_connectionsChanged.exchange(false)) {
        m_listened = false;
        const QMetaObject &meta = staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount() && !m_listened; ++i)
            if (const QMetaMethod method = meta.method(i); method.methodType() == QMetaMethod::Signal)
                m_listened = isSignalConnected(method);
    }
    return m_listened;
}

void TDataSource::connectNotify(const QMetaMethod &)
{
    m_connectionsChanged = true;
}

void TDataSource::disconnectNotify(const QMetaMethod &)
{
    m_connectionsChanged = true;
}
