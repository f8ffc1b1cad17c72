// The opening windows of a team-platform activity: a span of the day, or a span of days of the
// week, month or year each with a time of day. Built from a start and an end text (components
// separated by "/", read from the right: the time of day "h" or "h:m", then the day value), asked
// where a local time lies, ordered against each other and worded for the player.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

class AxTPTimeDayRegion {
public:
  // Both texts are consumed from the right (the caller's strings change).
  AxTPTimeDayRegion(std::string& start, std::string& end);
  virtual ~AxTPTimeDayRegion() = default;
  // -1 before the window (also without a time), 0 inside, 1 after.
  virtual int32_t CheckTime(const std::tm* t) const;
  virtual std::string GetNotInTimeText() const;
  // -1, 0 or 1 by the start time of day.
  virtual int32_t CompareTo(const AxTPTimeDayRegion& other) const;

  int32_t StartHour() const { return m_startHour; }
  int32_t StartMinute() const { return m_startMinute; }
  int32_t EndHour() const { return m_endHour; }
  int32_t EndMinute() const { return m_endMinute; }

protected:
  int32_t CheckDayTime(const std::tm& t) const;
  int32_t CompareDayTime(const AxTPTimeDayRegion& other) const;

  int32_t m_startHour = 0, m_startMinute = 0, m_endHour = 0, m_endMinute = 0;
};

// A window with a day value of its own (week, month or year); never made directly.
class AxTPTimeOneIntRegion : public AxTPTimeDayRegion {
public:
  AxTPTimeOneIntRegion(std::string& start, std::string& end);
  int32_t CompareTo(const AxTPTimeDayRegion& other) const override;
  int32_t StartValue() const { return m_startValue; }
  int32_t EndValue() const { return m_endValue; }

protected:
  // The value part of CheckTime for the day value v.
  int32_t CheckValue(const std::tm* t, int32_t v) const;
  std::string Worded(const char* key) const;

  int32_t m_startValue = 0, m_endValue = 0;
};

// Days of the week, 0 Sunday to 6 Saturday (clamped).
class AxTPTimeWeekRegion : public AxTPTimeOneIntRegion {
public:
  AxTPTimeWeekRegion(std::string& start, std::string& end);
  int32_t CheckTime(const std::tm* t) const override;
  std::string GetNotInTimeText() const override;
};

// Days of the month, 1 to 31 (not clamped).
class AxTPTimeMonthRegion : public AxTPTimeOneIntRegion {
public:
  using AxTPTimeOneIntRegion::AxTPTimeOneIntRegion;
  int32_t CheckTime(const std::tm* t) const override;
  std::string GetNotInTimeText() const override;
};

// Days of the year counted from 0 for 1 January (not clamped).
class AxTPTimeYearRegion : public AxTPTimeOneIntRegion {
public:
  using AxTPTimeOneIntRegion::AxTPTimeOneIntRegion;
  int32_t CheckTime(const std::tm* t) const override;
  std::string GetNotInTimeText() const override;
};

// One decimal integer after blanks are stripped from both ends; 0 when none can be read.
int32_t ParseTimeInt(const std::string& text);
