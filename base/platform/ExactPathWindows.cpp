// The working directory as Windows holds it: UTF-16, which Qt's text holds exactly.
#include "ExactPath.h"

#include <QDir>

namespace ExactPath {

QString currentDirectory()
{
    return QDir::currentPath();
}

} // namespace ExactPath
