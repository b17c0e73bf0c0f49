#pragma once

// The recurring-schedule wizard's object names, written once: the steps name
// their controls with them and the tests find the controls by them. The
// strings are a contract; only the constants' names say what each control is.
namespace kelvo::BlockWizardNames {

// Each step, as a screen.
inline constexpr char kChooseResourceStep[] = "frmBlockWizard1";
inline constexpr char kResourceStatusStep[] = "frmBlockWizard2";
inline constexpr char kCycleLengthStep[] = "frmBlockWizard3";
inline constexpr char kCycleStartStep[] = "frmBlockWizard4";

// On every step.
inline constexpr char kQuestion[] = "Label1";
inline constexpr char kExit[] = "cmdExit";
inline constexpr char kContinue[] = "cmdContinue";

// Step 1: the resource.
inline constexpr char kResourceFrame[] = "Frame1";
inline constexpr char kResourceCaption[] = "Label5";
inline constexpr char kResourceChooser[] = "Combo1";

// Step 2: what the resource has, and the actions that fit it.
inline constexpr char kActionFrame[] = "Frame1";
inline constexpr char kSetupWeekly[] = "Command3";
inline constexpr char kSetupRotating[] = "Command4";
inline constexpr char kDeleteWeekly[] = "Command5";
inline constexpr char kEditWeekly[] = "Command6";
inline constexpr char kDeleteRotating[] = "Command7";
inline constexpr char kEditRotating[] = "Command8";

// Step 3: the number of days in the cycle.
inline constexpr char kCycleLengthFrame[] = "Frame1";
inline constexpr char kCycleLengthDirections[] = "Label2";
inline constexpr char kCycleLength[] = "Text1";

// Step 4: the first day of the cycle.
inline constexpr char kCycleStartFrame[] = "Frame1";
inline constexpr char kCycleStartCaption[] = "Label2";
inline constexpr char kCycleStart[] = "SDate";

}  // namespace kelvo::BlockWizardNames
