#pragma once

// The print schedules dialog's object names, written once: the window names its controls
// with them and the tests find the controls by them. The strings are a
// contract; only the constants' names say what each control is.
namespace kelvo::PrintSchedulesNames {

inline constexpr char kDialog[] = "PrintSchedulesForm";
inline constexpr char kFrom[] = "TDate";
inline constexpr char kTo[] = "TDate2";
inline constexpr char kResourceList[] = "List1";
inline constexpr char kSelectAll[] = "Command1";
inline constexpr char kClearSelection[] = "Command4";
inline constexpr char kPaperSaver[] = "Check1";
inline constexpr char kActivity[] = "Check2";
inline constexpr char kOutputFrame[] = "Frame1";
inline constexpr char kToPrinter[] = "Option1";
inline constexpr char kToWordProcessor[] = "Option2";
inline constexpr char kPrint[] = "Command2";
inline constexpr char kExit[] = "Command3";

}  // namespace kelvo::PrintSchedulesNames
