#pragma once

// The project file: a profile file that keeps a whole plan, read and written
// below the forms as the device file is.

#include <array>
#include <string>
#include <vector>

#include "core/plan.h"

namespace mxv {

inline constexpr const char* kProjectConfigName = "MXV316CONFIG";
inline constexpr int kErrOldConfig = 2021;
inline constexpr int kErrWrongConfig = 2022;

// What a project file holds of a plan: each input, the step (-1 for none) and
// the 24 slots without their band index, which no project keeps. Two equal
// contents write the same project.
struct ProjectContent {
  std::array<PlanInput, kLnbInputs> Inputs{};
  int Step = -1;
  ChannelTable Slots{};
  bool operator==(const ProjectContent&) const = default;
};

ProjectContent ProjectContentOf(const Plan& plan);

// Whether a file named from outside (a command line) is a project file: its
// name ends in ".cfg" in any letter case. Any other name is a device file.
bool IsProjectPath(const std::string& path);

// Reads a project whole. An input's name is taken as the satellite listing
// has it (user-defined for a name it lacks, kept as its missing list); each
// slot of an input gets that input's place in the listing and its band; a
// step outside 0..stepCount-1 fails. Throws AppError: the file's own failure (53 not there, 70 not
// readable, 75 a folder or no regular file), 2022 for another kind of file,
// 2021 for a version below 0, the classic run-time numbers for a value that
// does not convert or fit (source "MXV316_Configtool").
ProjectContent ReadProjectFile(const std::string& path,
                               const std::vector<std::string>& satelliteNames, int stepCount);

// Writes the content's keys into the file, keeping its other content, and
// replaces the file in one step. Throws AppError.
void WriteProjectFile(const std::string& path, const ProjectContent& content);

}  // namespace mxv
