#pragma once

// The archive dialog's object names, written once: the window names its controls
// with them and the tests find the controls by them. The strings are a
// contract; only the constants' names say what each control is.
namespace kelvo::ArchiveNames {

inline constexpr char kDialog[] = "frmArchive";
inline constexpr char kIntro[] = "Label1";
inline constexpr char kResourceCaption[] = "Label5";
inline constexpr char kResourceChooser[] = "Combo1";
inline constexpr char kArchive[] = "Option1";
inline constexpr char kDelete[] = "Option2";
inline constexpr char kRestore[] = "Option3";
inline constexpr char kDateCaption[] = "Label2";
inline constexpr char kDate[] = "SDate";
inline constexpr char kSubmit[] = "Command2";
inline constexpr char kCancel[] = "Command1";

}  // namespace kelvo::ArchiveNames
