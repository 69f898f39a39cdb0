/*
 * Takes a file's stamp with one platform status call and copies it field by field, after a reset
 * that makes each failing path end with size -1.
 */
#include "core/files/YFileStamp.h"

#include "core/containers/YBuffer.h"
#include "core/files/YFile.h"
#include "platform/YPlatformFileStamp.h"

bool YFileStamp::Read(const YString& path) noexcept {
  *this = YFileStamp();
  try {
    YByteBuffer systemPath;
    if (!YFile::EncodeForSystem(path, systemPath)) return false;
    yplatform::FileStamp read;
    // The platform fills a local, so a read that fails midway cannot leave this stamp half filled.
    if (!yplatform::ReadFileStamp(reinterpret_cast<const char*>(systemPath.Data()), read)) return false;
    size = read.size;
    modifiedSeconds = read.modifiedSeconds;
    modifiedNanoseconds = read.modifiedNanoseconds;
    changedSeconds = read.changedSeconds;
    changedNanoseconds = read.changedNanoseconds;
    device = read.device;
    inode = read.inode;
    return true;
  } catch (...) {
    // Encoding the path can only fail by running out of memory; the stamp stays unread.
    *this = YFileStamp();
    return false;
  }
}
