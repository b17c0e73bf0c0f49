#pragma once

// The schedule screen's object names, written once: the screen names its
// controls with them and the tests find the controls by them. The strings are
// a contract (tests and people reading the screens know the controls by them);
// only the constants' names say what each control is.
namespace kelvo::ScheduleNames {

inline constexpr char kScreen[] = "Main";
inline constexpr char kChooserFrame[] = "Frame1";
inline constexpr char kResourceChooser[] = "Combo1";
inline constexpr char kDayFrame[] = "Frame2";
inline constexpr char kTodayIs[] = "TodayIsLabel";
inline constexpr char kDirections[] = "Label2";
inline constexpr char kOthersNote[] = "OthersChangesNote";
inline constexpr char kBlockList[] = "List1";
inline constexpr char kSave[] = "Command5";
inline constexpr char kHistory[] = "cmdHistory";
inline constexpr char kWaiting[] = "Label1";
inline constexpr char kCalendar[] = "MainCal";
inline constexpr char kInfoFrame[] = "Frame3";
inline constexpr char kInfoCaption[] = "Label4";
inline constexpr char kPendingList[] = "InfoList";
inline constexpr char kRefresh[] = "Command2";
inline constexpr char kMyReservations[] = "cmdMyReservations";
inline constexpr char kReserveAs[] = "Label3";
inline constexpr char kChangeReserveAs[] = "Command1";
inline constexpr char kActivityCaption[] = "Label5";
inline constexpr char kActivityChooser[] = "Combo2";
inline constexpr char kExitFrame[] = "ExitFrame";
inline constexpr char kExit[] = "QuitButton";

}  // namespace kelvo::ScheduleNames
