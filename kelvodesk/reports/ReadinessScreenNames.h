#pragma once

// The readiness check screen's object names, written once: the window names its controls
// with them and the tests find the controls by them. The strings are a
// contract; only the constants' names say what each control is.
namespace kelvo::ReadinessNames {

inline constexpr char kScreen[] = "ReadyCheck";
inline constexpr char kDirections[] = "Label7";
inline constexpr char kResourceFrame[] = "Frame1";
inline constexpr char kResourceCaption[] = "Label1";
inline constexpr char kResourceChooser[] = "Combo1";
inline constexpr char kCheck[] = "Command1";
inline constexpr char kReport[] = "List1";
inline constexpr char kPrint[] = "Command3";
inline constexpr char kBack[] = "Command2";

}  // namespace kelvo::ReadinessNames
