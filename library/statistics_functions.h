// The statistics of the elements of a column: 合計, 平均, 最大値, 最小値
// and 偏差値. Arguments: the array and the column (0 or none: every element).
#pragma once

#include <QString>

namespace orvel {

class Engine;

namespace statistics {
void sum(QString &result, const QString &arguments, Engine &engine);
void mean(QString &result, const QString &arguments, Engine &engine);
void maximum(QString &result, const QString &arguments, Engine &engine);
void minimum(QString &result, const QString &arguments, Engine &engine);
void standardScores(QString &result, const QString &arguments, Engine &engine);
}  // namespace statistics

}  // namespace orvel
