// Every entry point of the archiver but "SqxRepairFiles".
#include <cstdint>

// Stubs that let dlsym find the first twelve names SqxBinding::Load asks for, so that loading
// fails at the thirteenth and last. Their bodies do nothing, because the binding drops the library
// without calling them.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void SqxInitFileList(void*) {}
EXPORT void SqxDoneFileList(void*) {}
EXPORT std::int32_t SqxAddFileList(const char*, void*) { return 0; }
EXPORT std::int32_t SqxInitArcFileList() { return 0; }
EXPORT std::int32_t SqxDoneArcFileList() { return 0; }
EXPORT std::int32_t SqxAddArchiveComment() { return 0; }
EXPORT std::int32_t SqxAddFileComments() { return 0; }
EXPORT std::int32_t SqxAddFiles() { return 0; }
EXPORT std::int32_t SqxExtractFiles() { return 0; }
EXPORT std::int32_t SqxTestFiles() { return 0; }
EXPORT std::int32_t SqxDeleteFiles() { return 0; }
EXPORT std::int32_t SqxListFiles() { return 0; }
