// What a file or folder made for another takes of it, whatever the file-creation mask: its
// permission bits and its group, and for root its owner where asked; never wider, so without
// the right to give that group it keeps no group bits (it would open to whichever group it
// happened to get). Shared by the side files and the new files of the POSIX implementations.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

namespace ModelAccess {

inline void give(int fd, const struct stat &model, mode_t bits, bool modelsOwner)
{
    const uid_t owner = modelsOwner && ::geteuid() == 0 ? model.st_uid : uid_t(-1);
    if (::fchown(fd, owner, model.st_gid) != 0)
        bits &= ~mode_t(S_ISGID | 070);
    (void)::fchmod(fd, bits); // after fchown, which may clear the set-group-ID bit
}

} // namespace ModelAccess
