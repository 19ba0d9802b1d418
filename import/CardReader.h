#pragma once
// Contactless prepaid cards (transport cards of the Suica family, Edy) read
// through an outside reader program: its settings, running it as a hidden
// child process, and the two history layouts it prints (parsed by
// TORZA_ImportDoc::LoadSuicaHistory and LoadEdyHistory).

#include <string>
#include <vector>

namespace orza {

class FileOps;
class ProcessRunner;
class Prompts;

// The source chooser's codes for the two card kinds.
enum class CardKind : int { Edy = 6, SfCard = 7 };

// What the reader needs for one card kind.
struct ReaderSettings {
    std::string program;    // full path of the reader program
    std::string dataOption; // prints the card's history
    std::string idOption;   // prints the card's identity; empty (Edy: "(不要)") when not needed
};

// "(不要)": the Edy reader needs no identity run.
inline constexpr const char* kNotNeeded = "(不要)";

// The options a known reader program takes, for a program the user picked.
// False when the file name is not the known reader's.
bool KnownReaderOptions(CardKind kind, const std::string& programPath, ReaderSettings& settings);

// Runs the reader: the identity run when its option is set, then the data
// run. Each run's option is split at blanks into arguments; the program's
// folder is the working folder. Anything on the error output, a non-zero
// exit or the time limit fails with a message through prompts. lines gets
// the identity output followed by the data output, as CP932 lines.
bool ReadCard(CardKind kind, const ReaderSettings& settings, ProcessRunner& runner,
              const FileOps& files, Prompts& prompts, std::vector<std::string>& lines,
              int timeoutMs);

// "Suicaを読み込めませんでした。\r" + lines (or the Edy text) for a history
// that gave no record.
std::string CardLoadFailureMessage(CardKind kind, const std::vector<std::string>& lines);

} // namespace orza
