// The program's title and file name, taken from the running program's own file.
#include "ProgramTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString programTitleOf(const QString &programFile)
{
    QString name = QFileInfo(programFile).fileName();
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString programFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString programTitle()
{
    return programTitleOf(programFileName());
}
