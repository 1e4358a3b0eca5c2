// Fields bound to columns by name without regard to letter case, kinds checked as declared.
#include "FieldBinding.h"

#include "StoreError.h"
#include "TDataSet.h"
#include "TField.h"

using namespace TableColumns;

namespace FieldBinding {

// Walks the fields in their own order and throws at the first one without a fitting column, so a
// returned list has one name per field and entry i belongs to field i.
QStringList bind(const TDataSet &dataSet, const std::vector<Column> &columns)
{
    QStringList names;
    for (const auto &field : dataSet.fields()) {
        const Column *column = find(columns, field->fieldName());
        if (!column)
            throw StoreError(QStringLiteral("%1: Field '%2' not found").arg(dataSet.objectName(), field->fieldName()));
        if (fieldKind(column->declaredType) != field->kind())
            throw StoreError(
                QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                    .arg(dataSet.objectName(), field->fieldName(), field->kindName(), kindName(column->declaredType)));
        // The column's own spelling goes out, which may differ from the field's in letter case.
        names << column->name;
    }
    return names;
}

} // namespace FieldBinding
