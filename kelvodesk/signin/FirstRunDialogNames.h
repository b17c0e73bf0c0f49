#pragma once

// The controls of the first-run choice of the data folder.
namespace kelvo::firstrun {

inline constexpr char kDialog[] = "FirstRun";
inline constexpr char kNewSchool[] = "optNewSchool";
inline constexpr char kExistingSchool[] = "optExistingSchool";
inline constexpr char kFolder[] = "txtFolder";
inline constexpr char kBrowse[] = "cmdBrowse";
inline constexpr char kContinue[] = "cmdContinue";
inline constexpr char kQuit[] = "cmdQuit";

}  // namespace kelvo::firstrun
