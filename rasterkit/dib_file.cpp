// DIBitmap_cl: the backing BMP file and its side file. Transfers are positioned (pread, pwrite), so
// the direct pixel routines and the band buffer never depend on a shared file position.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"

static_assert(std::endian::native == std::endian::little, "BMP headers are written as they lie in memory");

void DIBitmap_cl::DIBcreate(const char* name) {
  const int handle = ::open(name, O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0666);
  if (handle < 0) throw NXRS_Err_cl(NXRS_CREATE, "DIBcreate");
  ::close(handle);
}

int DIBitmap_cl::DIBopen(const char* name) { return ::open(name, O_RDWR | O_CLOEXEC); }

void DIBitmap_cl::DIBclose(int& handle) {
  if (handle >= 0) ::close(handle);
  handle = -1;
}

namespace {

// Repeats a positioned transfer until all bytes moved, the file ended or it failed.
template <class Transfer>
std::size_t Whole(std::size_t count, Transfer transfer) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = transfer(done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

std::size_t DIBitmap_cl::DIBread(int handle, std::uint64_t position, void* data, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  return Whole(count, [&](std::size_t done) {
    return ::pread(handle, bytes + done, count - done, static_cast<off_t>(position + done));
  });
}

std::size_t DIBitmap_cl::DIBwrite(int handle, std::uint64_t position, const void* data, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return Whole(count, [&](std::size_t done) {
    return ::pwrite(handle, bytes + done, count - done, static_cast<off_t>(position + done));
  });
}

std::uint64_t DIBitmap_cl::DIBfilePos(std::uint32_t row, std::uint32_t column) const {
  return DIBfileBeginPos() + std::uint64_t{row} * rowStride_ + std::uint64_t{column} * BitCount() / 8;
}

void DIBitmap_cl::SaveToFile() {
  if (fileHandle_ < 0) throw NXRS_Err_cl(NXRS_NO_OWN_FILE, "SaveToFile");
  // The 14-byte file header: "BM", the file size, two reserved words, where the pixels begin.
  const std::uint64_t begin = DIBfileBeginPos();
  const std::uint32_t fileSize = static_cast<std::uint32_t>(begin + header_.biSizeImage);
  const std::uint32_t offset = static_cast<std::uint32_t>(begin);
  std::uint8_t fileHeader[14] = {'B', 'M'};
  std::memcpy(fileHeader + 2, &fileSize, 4);
  std::memcpy(fileHeader + 10, &offset, 4);
  const std::size_t paletteBytes = 4 * palette_.size();
  if (DIBwrite(fileHandle_, 0, fileHeader, sizeof fileHeader) != sizeof fileHeader ||
      DIBwrite(fileHandle_, 14, &header_, sizeof header_) != sizeof header_ ||
      DIBwrite(fileHandle_, 54, palette_.data(), paletteBytes) != paletteBytes)
    throw NXRS_Err_cl(NXRS_SHORT_WRITE, "SaveToFile");
  WriteAuxFile();
  if (inMemory_ && pixels_) {
    if (DIBwrite(fileHandle_, begin, pixels_.get(), header_.biSizeImage) != header_.biSizeImage)
      throw NXRS_Err_cl(NXRS_SHORT_WRITE, "SaveToFile");
    return;
  }
  // A file-backed bitmap's pixel area is grown to its full size at once (as a hole, taking no
  // disk), so that the file is a whole BMP file whatever rows are written later.
  struct stat info;
  if (::fstat(fileHandle_, &info) != 0) throw NXRS_Err_cl(NXRS_SHORT_WRITE, "SaveToFile");
  if (static_cast<std::uint64_t>(info.st_size) < fileSize && ::ftruncate(fileHandle_, fileSize) != 0)
    throw NXRS_Err_cl(NXRS_SHORT_WRITE, "SaveToFile");
}

void DIBitmap_cl::WriteAuxFile() const {
  if (pixelSizeX_ == 1 && pixelSizeY_ == 1 && originX_ == 0 && originY_ == 0) return;
  const NxString name = AuxFileName(fileName_);
  DIBcreate(name);
  int handle = DIBopen(name);
  if (handle < 0) throw NXRS_Err_cl(NXRS_SHORT_WRITE, "DIBitmap_cl");
  AuxPrms_st prms;
  GetAuxPrms(prms);
  const bool written = DIBwrite(handle, 0, &prms, sizeof prms) == sizeof prms;
  DIBclose(handle);
  // A placement that did not reach the disk would put the raster at the origin when it is loaded.
  if (!written) throw NXRS_Err_cl(NXRS_SHORT_WRITE, "DIBitmap_cl");
}

NxString DIBitmap_cl::AuxFileName(const NxString& name) {
  std::filesystem::path path(name.len() ? static_cast<const char*>(name) : "");
  path.replace_extension(".$NX");
  return NxString(path.c_str());
}

void DIBitmap_cl::CreateBackingFile(const NxString& name) {
  DIBcreate(name);
  const int handle = DIBopen(name);
  if (handle < 0) throw NXRS_Err_cl(NXRS_OPEN, "SaveToFile");
  DIBclose(fileHandle_);
  fileHandle_ = handle;
  fileName_ = name;
  try {
    SaveToFile();
  } catch (...) {
    // A file that does not hold what its header says is not left behind.
    DIBclose(fileHandle_);
    std::error_code ignored;
    std::filesystem::remove(static_cast<const char*>(name), ignored);
    fileName_.Clear();
    throw;
  }
}

bool DIBitmap_cl::IsOwnFile(const NxString& name) const {
  if (!fileName_.len()) return false;
  if (name == fileName_) return true;
  // Another spelling of the own name (a relative path, a link) must not be truncated as a new file.
  std::error_code error;
  return std::filesystem::equivalent(static_cast<const char*>(name), static_cast<const char*>(fileName_), error);
}

void DIBitmap_cl::SaveToFile(const NxString& name, int keepOld) {
  if (!name.len()) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "SaveToFile");
  if (IsOwnFile(name)) {
    ClearBuffer();
    SaveToFile();
    return;
  }
  if (!IsFileBacked())
    CreateBackingFile(name);
  else if (keepOld == 1)
    CopyToFile(name);
  else
    MoveToFile(name);
}

void DIBitmap_cl::CopyToFile(const NxString& name) {
  WriteBackBand("SaveToFile");  // the old file must hold every written row before it is copied
  DIBcreate(name);
  const int handle = DIBopen(name);
  if (handle < 0) throw NXRS_Err_cl(NXRS_OPEN, "SaveToFile");
  const int oldHandle = fileHandle_;
  const NxString oldName = fileName_;
  fileHandle_ = handle;
  fileName_ = name;
  try {
    SaveToFile();
    const std::uint64_t from = DIBfileBeginPos();
    std::vector<std::uint8_t> block(10000);
    for (std::uint64_t done = 0; done < header_.biSizeImage;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), header_.biSizeImage - done));
      if (DIBread(oldHandle, from + done, block.data(), n) != n) throw NXRS_Err_cl(NXRS_SHORT_READ, "SaveToFile");
      if (DIBwrite(handle, from + done, block.data(), n) != n) throw NXRS_Err_cl(NXRS_SHORT_WRITE, "SaveToFile");
      done += n;
    }
  } catch (...) {
    DIBclose(fileHandle_);
    std::error_code ignored;
    std::filesystem::remove(static_cast<const char*>(name), ignored);
    fileHandle_ = oldHandle;
    fileName_ = oldName;
    throw;
  }
  int old = oldHandle;
  DIBclose(old);
}

void DIBitmap_cl::MoveToFile(const NxString& name) {
  ClearBuffer();
  SaveToFile();
  // The rename replaces any file of the new name in one step; until it succeeded nothing of the
  // bitmap changed. The open handle follows the file to its new name.
  std::error_code error;
  std::filesystem::rename(static_cast<const char*>(fileName_), static_cast<const char*>(name), error);
  if (error) throw NXRS_Err_cl(NXRS_OPEN, "SaveToFile");
  const NxString oldAux = AuxFileName(fileName_), newAux = AuxFileName(name);
  fileName_ = name;
  if (std::filesystem::exists(static_cast<const char*>(oldAux), error))
    std::filesystem::rename(static_cast<const char*>(oldAux), static_cast<const char*>(newAux), error);
  else
    std::filesystem::remove(static_cast<const char*>(newAux), error);  // not this bitmap's placement
  if (error) throw NXRS_Err_cl(NXRS_SHORT_WRITE, "SaveToFile");
}

void DIBitmap_cl::DeleteDIB(const NxString& name) {
  std::error_code ignored;
  std::filesystem::remove(static_cast<const char*>(name), ignored);
  std::filesystem::remove(static_cast<const char*>(AuxFileName(name)), ignored);
}
