/*
 * Turns command-line arguments into an Options value, or into a one-line error for the first thing
 * it cannot accept. ParseOptions walks the arguments once from left to right, fetching values
 * through its value lambda and converting numeric ones with ParseNumber. Rules that involve two
 * options are checked after the walk, so the order in which they were given does not matter.
 * Nothing is printed or opened here: flags such as help are only recorded for the caller, and
 * Usage just returns the text.
 */
#include "apps/nightfare/options.h"

#include <charconv>

#include "engine/core/log.h"

namespace nightfare {
namespace {

// Succeeds only if the whole text is one number that fits T. from_chars skips no spaces and takes
// no plus sign, and it leaves out unchanged when it fails to convert. "12px" converts to 12 but
// stops at the p, so the end check refuses it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The defaults quoted here repeat the initialisers in Options as plain text, so a changed default
// has to be edited in both places.
const char* Usage() {
  return "usage: nightfare [options]\n"
         "  --help               show this text\n"
         "  --version            show the version and the commit it was built from\n"
         "  --headless           run without a window (default when there is no display)\n"
         "  --fullscreen         start in fullscreen\n"
         "  --windowed           start in a window (default)\n"
         "  --size WxH           window size (default 1280x720)\n"
         "  --frames N           run N frames and exit (default: until closed or interrupted;\n"
         "                       headless frames of a --frames run are not paced)\n"
         "  --seed N             seed of the random generator (default 1)\n"
         "  --data-dir DIR       folder for saves and settings\n"
         "  --log-level LEVEL    debug, info, warning (default), error or off\n"
         "  --screenshot PATH    write a PNG of the last frame (with --frames)\n"
         "  --scene NAME         start in the named scene (--scene list: the example scenes)\n"
         "  --autoplay           let the bot play (through the pointer, as a person would)\n"
         "  --days N             stop after N days (their rewards claimed and saved)\n"
         "  --record FILE        write the seed, the options and every input event to FILE\n"
         "  --replay FILE        play a recording back (its seed and options); prints the\n"
         "                       state digest at exit, as the recorded run did\n"
         "  --report DIR         write DIR/days.csv and a chart DIR/days.png (gnuplot)\n"
         "  --shots DIR          with --autoplay: a picture of each step of each day\n"
         "  --bench              report frame-time percentiles at exit\n"
         "  --debug-lines        draw the cars' routes and probes over the city\n"
         "Options take their value as the next argument or after '=' (--seed=7).\n"
         "Environment: NIGHTFARE_PRESENT_THREAD=0 shows the frames from the game's thread\n"
         "(by default a software renderer's frames are shown from a thread of their own).\n"
         "Exit status: 0 when the game ends normally or on SIGINT/SIGTERM/SIGHUP (the game is\n"
         "saved first), 2 for bad options, 1 when the game cannot start or go on (broken\n"
         "content, no writable data folder).\n";
}

// A repeated option overwrites the earlier one, so with --windowed --fullscreen the last wins.
// --help does not end the walk: a bad option after it still gives an error. The error string is
// left untouched on success.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only, so --data-dir=a=b gives the value "a=b". Arguments without the
    // leading "--" are not split.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
    }
    // Fetches the current option's value, inline text first, otherwise the next argument. Each
    // branch that needs a value calls it once; on false the error is already set.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
        // Clearing it marks the value as used; the check at the end of the loop relies on this.
        inlineValue.reset();
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "missing value for " + a;
        return false;
      }
      // Advancing i keeps the main loop from reading the value as an option. The argument is taken
      // whatever it looks like, so --days -5 reaches the range check and is reported as a bad day
      // count.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.windowed = false;
    } else if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--debug-lines") {
      o.debugLines = true;
    } else if (a == "--days") {
      if (!value(v)) return std::nullopt;
      // Zero is refused too; the "no limit" default of -1 can be had only by leaving the option
      // out.
      if (!ParseNumber(v, o.days) || o.days <= 0) {
        error = "bad day count: " + v;
        return std::nullopt;
      }
    } else if (a == "--record" || a == "--replay" || a == "--report" || a == "--shots") {
      // The four path options share one check. The chain below picks the field to assign, and its
      // last arm, shots, is reached by elimination, so a name added to the condition also needs
      // its own arm.
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "bad path for " + a + ": the path is empty";
        return std::nullopt;
      }
      (a == "--record"   ? o.record
       : a == "--replay" ? o.replay
       : a == "--report" ? o.report
                         : o.shots) = v;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.frames) || o.frames < 0) {  // 0 is allowed: start and stop
        error = "bad frame count: " + v;
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is an unsigned 64-bit number, so a minus sign fails to parse and does not wrap
      // round.
      if (!ParseNumber(v, o.seed)) {
        error = "bad seed: " + v;
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const auto x = v.find('x');
      // For 1280x720 the x is at index 4, giving "1280" and "720". A second x, as in 800x600x2,
      // leaves "600x2" for the height, which ParseNumber refuses, as it does an empty half.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
          !ParseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
        error = "bad size: " + v;
        return std::nullopt;
      }
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {  // would put saves and settings in the current folder
        error = "bad data folder: the path is empty";
        return std::nullopt;
      }
      o.dataDir = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--scene") {
      if (!value(v)) return std::nullopt;
      o.scene = v;
    } else if (a == "--log-level") {
      // The text goes straight into the options; the parsed level serves only as a check and is
      // dropped.
      if (!value(o.logLevel)) return std::nullopt;
      engine::log::Level level{};
      if (!engine::log::ParseLevel(o.logLevel, level)) {
        error = "bad log level: " + o.logLevel;
        return std::nullopt;
      }
    } else {
      error = "unknown option: " + args[i];
      return std::nullopt;
    }
    // A value still here was never fetched, as in --headless=1. Fetching an inline value does not
    // move i, so args[i] is still the full option as typed.
    if (inlineValue) {
      error = "option takes no value: " + args[i];
      return std::nullopt;
    }
  }
  if (o.record && o.replay) {
    error = "--record and --replay do not go together";
    return std::nullopt;
  }
  if (o.replay && o.autoplay) {
    error = "--replay plays the recorded input; leave out --autoplay";
    return std::nullopt;
  }
  return o;
}

}  // namespace nightfare
