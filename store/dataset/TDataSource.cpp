// The binding object registers with its data set, which emits its signals.
#include "TDataSource.h"

#include "TDataSet.h"

TDataSource::TDataSource(const QString &objectName, TDataSet &dataSet) : m_dataSet(dataSet)
{
    setObjectName(objectName);
    m_dataSet.attachDataSource(this);
}

TDataSource::~TDataSource()
{
    m_dataSet.detachDataSource(this);
}
