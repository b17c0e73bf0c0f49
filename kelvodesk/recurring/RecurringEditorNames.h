#pragma once

// The recurring schedule editors' object names, written once: the screens name
// their controls with them and the tests find the controls by them. The
// strings are a contract; only the constants' names say what each control is.
namespace kelvo::RecurringEditorNames {

inline constexpr char kWeeklyScreen[] = "SetupBlockedTimesForm";
inline constexpr char kRotatingScreen[] = "SetupBlockedTimesForm1";
inline constexpr char kDirections[] = "Label7";
inline constexpr char kResourceFrame[] = "fraResource";
inline constexpr char kResource[] = "Label5";
inline constexpr char kEntryText[] = "Text1";
inline constexpr char kEntryTextCaption[] = "Label1";
inline constexpr char kBlockList[] = "List1";
inline constexpr char kDayHeading[] = "Label2";
inline constexpr char kApply[] = "Command4";
inline constexpr char kClear[] = "Command5";
inline constexpr char kClose[] = "Command2";
inline constexpr char kDayFrame[] = "Frame1";
// One button (weekly) or label (rotating) a day: "%1" is the day's index from 0.
inline constexpr char kDay[] = "Command3_%1";
inline constexpr char kDayHighlight[] = "Shape1";
inline constexpr char kDayCount[] = "lblNumDays";
inline constexpr char kDayCountScroll[] = "VScroll1";
inline constexpr char kDayCountCaption[] = "Label3";
inline constexpr char kFirstDay[] = "SDate";
inline constexpr char kFirstDayCaption[] = "Label4";

}  // namespace kelvo::RecurringEditorNames
