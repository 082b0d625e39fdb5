// The numeric, date, colour and system-information functions, and the
// checked number result the family's handlers share.
#pragma once

#include "engine/function_table.h"

#include <QString>

namespace orvel {

class Engine;

// Registers the family's rows in table order: dates and times, ＲＧＢ,
// system information (with ＨＬＳ), then the numeric functions.
void registerNumberFunctions(FunctionTable &table);

// A double as the result of a function: infinity is an overflow (raised
// for callFunction to report), not-a-number a failure without message.
QString checkedNumberText(double value);

// Handlers registered by registerNumberFunctions and defined beside their
// own kind: dates and times (date_functions.cpp), system information
// (system_info_functions.cpp), colours (colour_text.cpp).
namespace builtin {
void now(QString &result, const QString &arguments, Engine &engine);
void today(QString &result, const QString &arguments, Engine &engine);
void timeNow(QString &result, const QString &arguments, Engine &engine);
void timer(QString &result, const QString &arguments, Engine &engine);
void yearOf(QString &result, const QString &arguments, Engine &engine);
void monthOf(QString &result, const QString &arguments, Engine &engine);
void dayOf(QString &result, const QString &arguments, Engine &engine);
void hourOf(QString &result, const QString &arguments, Engine &engine);
void minuteOf(QString &result, const QString &arguments, Engine &engine);
void secondOf(QString &result, const QString &arguments, Engine &engine);
void weekdayOf(QString &result, const QString &arguments, Engine &engine);
void weekdayNameOf(QString &result, const QString &arguments, Engine &engine);
void dateAdd(QString &result, const QString &arguments, Engine &engine);
void dateDifference(QString &result, const QString &arguments, Engine &engine);
void dateForm(QString &result, const QString &arguments, Engine &engine);
void timeForm(QString &result, const QString &arguments, Engine &engine);
void secondsSinceBoot(QString &result, const QString &arguments, Engine &engine);

void rgb(QString &result, const QString &arguments, Engine &engine);
void hls(QString &result, const QString &arguments, Engine &engine);

void systemVersion(QString &result, const QString &arguments, Engine &engine);
void systemBuild(QString &result, const QString &arguments, Engine &engine);
void systemEdition(QString &result, const QString &arguments, Engine &engine);
void environmentVariable(QString &result, const QString &arguments, Engine &engine);
void alreadyRunning(QString &result, const QString &arguments, Engine &engine);
void visibleWindowTitles(QString &result, const QString &arguments, Engine &engine);
void drawingPlace(QString &result, const QString &arguments, Engine &engine);
}  // namespace builtin

}  // namespace orvel
