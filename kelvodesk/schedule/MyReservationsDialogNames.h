#pragma once

// The object names of the "My Reservations" dialog, written once: the dialog
// names its controls with them and the tests find the controls by them.
namespace kelvo::MyReservationsNames {

inline constexpr char kDialog[] = "MyReservations";
inline constexpr char kList[] = "ReservationList";
inline constexpr char kOpenDay[] = "cmdOpenDay";
inline constexpr char kExport[] = "cmdExport";
inline constexpr char kClose[] = "cmdClose";

}  // namespace kelvo::MyReservationsNames
