// New files and folders made where nothing has the name yet, never through a link at the last
// name: what a fresh table file or a copy starts as, before its engine writes it. Links among
// the folders above are followed, as every program follows them.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace NewFile {

// Why the system cannot give one of the names of `path` to a file or folder (Windows: a device
// name such as CON, a character such as ':', a trailing dot or space); empty when it can,
// always on Linux.
QString nameRefusal(const QString &path);

// Whether anything has the name, a dangling link too. A folder that is a file holds nothing.
bool nameTaken(const QString &path);
// Whether the last name of `path` is a symbolic link, a dangling one too.
bool isLink(const QString &path);

// `path` with the folders above it resolved and the last name kept, for an opening that
// refuses links anywhere in a path (SQLite's SQLITE_OPEN_NOFOLLOW), so that it refuses only a
// link at the last name; `path` as it is when its folder does not exist. Empty when the folder
// resolves to a path that has no exact text.
QString withFoldersResolved(const QString &path);

enum class Outcome { Made, NameTaken, Failed };
// Makes an empty file at `path`; fails on any name already there, a dangling link included.
// Without a model it is readable and writable as the user's file-creation mask allows; with
// one it takes the model's access (see ModelAccess), whatever the mask; on Windows it takes
// the rights its folder hands down either way. `reason` gets the system's words for a failure,
// or why Windows cannot give the name.
Outcome createEmpty(const QString &path, QString &reason, const QString &model = {});

// Makes the folder `path` and every missing folder above it, each with the access of the
// folder `model` (on Windows: the rights each parent hands down); true when `path` is a folder
// then. `reason` gets the system's words, or why Windows cannot give a name.
bool makeFolders(const QString &path, const QString &model, QString &reason);
// The folders makeFolders has to make for `path`, outermost first; nullopt when the innermost
// name that exists is no folder.
std::optional<QStringList> foldersToMake(const QString &path);

} // namespace NewFile
