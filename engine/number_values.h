// Numbers the engine hands to commands and functions: an argument read
// as a number, and the run's random sequence.
#pragma once

#include <QString>

namespace orvel {

class Engine;

// The argument evaluated as a term and read as a number: the whole value
// when it is a numeric text, else the leading number of its narrow form,
// else 0 (abc counts as 0, １２ab as 12).
double numericValue(Engine &engine, const QString &argument);

// The random generator of the run: reseeded from the clock when a run
// starts, or from a given number (クリア of the random sequence). The
// same seed gives the same sequence.
void reseedRandom();
void seedRandom(double seed);
// The next random number, in [0, 1).
double nextRandom();

}  // namespace orvel
