// The shared file-type filter lists: which file names count as audio, image, text and NeuralAmp
// model files. The file browsers pick their file-type icons with them and the file dialogs offer
// them as filters.
//
//   if (GetFileTypeFilter(YFileType::Audio).Accept(path)) ...   // "kick.wav", "loop.FLAC"
//
// The lists are built by the library's load-time step (InitializeFileTypeFilters, in the order that
// step keeps) and destroyed when the library unloads (ReleaseFileTypeFilters). They are not static
// objects of their own, so no other static's constructor or destructor can see them half-built: the
// load step decides when they exist. Between the two calls any thread may read them.
#pragma once

#include <cstdint>

#include "core/files/YFileFilter.h"

enum class YFileType : uint8_t { Audio, Image, Text, NeuralAmp };
inline constexpr int32_t kFileTypeCount = 4;

// Builds the four lists, each with its one filter, in the order of YFileType. Does nothing when they
// exist. Throws std::bad_alloc (the lists already built are released again).
void InitializeFileTypeFilters();
// Frees the filters and ends the lists, in the reverse order. Does nothing when they do not exist.
void ReleaseFileTypeFilters() noexcept;
bool FileTypeFiltersInitialized() noexcept;

// The list of a file type; only between InitializeFileTypeFilters and ReleaseFileTypeFilters.
const YFileFilterList& GetFileTypeFilter(YFileType type) noexcept;
