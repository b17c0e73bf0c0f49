#pragma once

// The usage report screen's object names, written once: the window names its controls
// with them and the tests find the controls by them. The strings are a
// contract; only the constants' names say what each control is.
namespace kelvo::UsageReportNames {

inline constexpr char kScreen[] = "ReportForm";
inline constexpr char kDateFrame[] = "Frame4";
inline constexpr char kStart[] = "SDate";
inline constexpr char kEnd[] = "EDate";
inline constexpr char kStartCaption[] = "Label1";
inline constexpr char kEndCaption[] = "Label2";
inline constexpr char kResourceFrame[] = "Frame1";
inline constexpr char kResourceList[] = "List1";
inline constexpr char kAll[] = "Command3";
inline constexpr char kNone[] = "Command4";
inline constexpr char kFormatFrame[] = "Frame2";
inline constexpr char kDocument[] = "chkStyle0";
inline constexpr char kSpreadsheet[] = "chkStyle1";
inline constexpr char kIncludeFrame[] = "Frame3";
inline constexpr char kCreate[] = "Command1";
inline constexpr char kExit[] = "Command2";
inline constexpr char kInclude[] = "chkInclude%1";

}  // namespace kelvo::UsageReportNames
