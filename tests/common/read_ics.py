#!/usr/bin/python3
"""Reads an iCalendar file with the icalendar package and prints each event
as one line: start|end|summary|location|uid. Times print in ISO form with
their UTC offset as the file's time zone gives it; all-day events print
their dates. Exits with 3 when the package is missing."""
import datetime
import sys

try:
    import icalendar
except ImportError:
    print("python3-icalendar is not installed")
    sys.exit(3)


def when(value):
    if isinstance(value, datetime.datetime):
        return value.isoformat()
    return value.isoformat()


def text(value):
    return str(value).replace("\n", "\\n")


with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())
for event in calendar.walk("VEVENT"):
    print("|".join([
        when(event.decoded("DTSTART")),
        when(event.decoded("DTEND")),
        text(event.get("SUMMARY")),
        text(event.get("LOCATION")),
        str(event.get("UID")),
    ]))
