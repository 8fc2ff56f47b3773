// qvhost: the program that plays the operating system around the driver.
//   qvhost --root <machine-root> [--user NAME] [--clock YYYY-MM-DDTHH:MM] [--locale LCID] <command>
//          [<arguments>...]
#include <malloc.h>

#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/coreui/caps_command.h"
#include "host/coreui/core_ui.h"
#include "host/coreui/sheets_command.h"
#include "host/devices/devices_command.h"
#include "host/machine/describe.h"
#include "host/machine/favorites_command.h"
#include "host/machine/machine_facts.h"
#include "host/machine/machine_paths.h"
#include "host/machine/options.h"
#include "host/machine/printer_list.h"
#include "host/machine/sample_printer.h"
#include "host/pclxl/compare_command.h"
#include "host/pclxl/decode_command.h"
#include "host/pclxl/render_command.h"
#include "host/print/escape_command.h"
#include "host/print/jobs_command.h"
#include "host/print/print_command.h"
#include "host/sheet/sheet_command.h"

namespace {

using Arguments = std::span<char* const>;

int Install(Arguments) {
  const DWORD rc = qvhost::InstallSamplePrinter(qvhost::kSamplePrinterName);
  if (rc == ERROR_PRINTER_ALREADY_EXISTS) {
    std::fprintf(stderr, "qvhost: the sample printer is already installed\n");
    return 1;
  }
  if (rc != ERROR_SUCCESS) {
    std::fprintf(stderr, "qvhost: install failed: error %lu\n", static_cast<unsigned long>(rc));
    return 1;
  }
  if (std::string error; !qvhost::InstallBuiltRenderPlugin(qvhost::kSamplePrinterName, error)) {
    std::fprintf(stderr, "qvhost: install: the render plug-in cannot be installed: %s\n", error.c_str());
    return 1;
  }
  if (std::string error; !qvhost::InstallBuiltUiPlugin(qvhost::kSamplePrinterName, error)) {
    std::fprintf(stderr, "qvhost: install: the UI plug-in cannot be installed: %s\n", error.c_str());
    return 1;
  }
  std::string error;
  const std::unique_ptr<qvhost::CoreUi> ui = qvhost::CoreUi::Load(qvhost::kSamplePrinterName, error);
  if (!ui || !ui->InitializeNewPrinter(error)) {
    std::fprintf(stderr, "qvhost: install: the new printer cannot be initialized: %s\n", error.c_str());
    return 1;
  }
  std::printf("installed the sample printer\n");
  return 0;
}

int Printers(Arguments) {
  const DWORD rc = qvhost::WritePrinterList(std::cout);
  if (rc == ERROR_SUCCESS) return 0;
  std::fprintf(stderr, "qvhost: the printers cannot be listed: error %lu\n", static_cast<unsigned long>(rc));
  return 1;
}

int Describe(Arguments arguments) {
  return qvhost::Describe(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Options(Arguments arguments) {
  return qvhost::Options(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Sheet(Arguments arguments) {
  return qvhost::Sheet(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Sheets(Arguments arguments) {
  return qvhost::Sheets(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Caps(Arguments arguments) {
  return qvhost::Caps(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Print(Arguments arguments) {
  return qvhost::Print(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Devices(Arguments arguments) {
  return qvhost::Devices(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Jobs(Arguments arguments) {
  return qvhost::Jobs(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Decode(Arguments arguments) {
  return qvhost::Decode(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Render(Arguments arguments) {
  return qvhost::Render(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

int Compare(Arguments arguments) {
  return qvhost::Compare(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

// escape
int Escape(Arguments arguments) {
  return qvhost::Escape(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

// Saved settings.
int Favorites(Arguments arguments) {
  return qvhost::Favorites(std::vector<std::string>(arguments.begin(), arguments.end()), std::cout, std::cerr);
}

struct Command {
  std::string_view name;
  const char* help;
  bool makes_root;
  bool takes_arguments;
  int (*run)(Arguments arguments);
};
constexpr Command kCommands[] = {
    {"install", "install the sample printer into the machine root, making the root", true, false, Install},
    {"printers", "list the printers with their driver and its dependent files", false, false, Printers},
    {"describe",
     "[--printer <name>] [<file>...]: the compiled device description of a printer (the sample printer by "
     "default) or of description files, and where it came from",
     false, true, Describe},
    {"options",
     "[--printer <name>] [-o FEATURE=OPTION ...]: every feature of a printer with its options, the current one "
     "marked, or changes kept in the printer's settings",
     false, true, Options},
    {"sheet",
     "[--printer <name>] [--core] [--dpi 96|144] [--page NAME|N] [--click CONTROL] [--select CONTROL=[+]ITEM] "
     "[--check CONTROL] [--uncheck CONTROL] [--drop CONTROL] [--type CONTROL=TEXT] [--spin CONTROL=up|down] "
     "[--key CONTROL=F1|Alt+X] [--press-outside BUTTON] [--rclick CONTROL [--menu ITEM]] [--click CONTROL [--file PATH "
     "...] [--font FACE,SIZE[,bold]] [--color rrggbb]] [--drag CONTROL=x1,y1:x2,y2] [--dump CONTROL] [--answer BUTTON] "
     "[--png FILE] [--ok] [--cancel] ...: the printing-preferences sheet "
     "(with --core the core driver's own page) opened headless on a screen of that resolution and driven by the "
     "steps in order",
     false, true, Sheet},
    {"sheets",
     "[--printer <name>] [--device] [--output DIR] [-o FEATURE=OPTION ...]: the driver's printing-preferences (or "
     "printer-properties) sheet opened headless, each page saved as a PNG in DIR, the changes made through the "
     "controls, OK pressed and what was stored printed",
     false, true, Sheets},
    {"caps", "[--printer <name>] [CAPABILITY...]: what DeviceCapabilities answers for a printer, one DC_ name a line",
     false, true, Caps},
    {"print",
     "[--printer <name>] [--output <file>] [--answer passcode=CODE|account=CODE|cancel ...] [-o FEATURE=OPTION ...] "
     "[--samples NAME[,NAME...]] [--no-captions] [--engine-png <dir>] [--face <text face>] [<document>...]: prints the "
     "test page (or only the named samples or groups: paths, text, pictures), or text (in the face, DejaVu Sans Mono "
     "unless named) and BMP or PNG files, through the printer's driver "
     "into a spooler job with the printer's stored settings, changed for this job by -o, the answers given to the "
     "prompts the job opens, writes the job's bytes to the file and each page as the engine draws it to "
     "<dir>/pageN.png",
     false, true, Print},
    {"jobs", "[--printer <name>]: the spooler's jobs of every printer, or of one", false, true, Jobs},
    {"devices",
     "[--community C | --user U --auth SHA --priv AES] [--json] [ADDRESS...]: identity, status, options and jobs of "
     "the devices found or named (pass phrases from QVHOST_AUTH_PASS_PHRASE, QVHOST_PRIV_PASS_PHRASE)",
     false, true, Devices},
    {"decode",
     "[--fonts DIR | --ticket FILE] FILE: a job file's PJL lines and PCL XL operators with their attributes, one a "
     "line; with --fonts each downloaded TrueType font is also written into DIR as a .ttf, with --ticket the job "
     "ticket into FILE",
     false, true, Decode},
    {"render",
     "JOB --png DIR [--dpi N] [--pixel X,Y ...]: the job's pages as the page canvas puts them back, DIR/pageN.png "
     "each, and the colour of the pixels asked",
     false, true, Render},
    {"compare",
     "A.png B.png [--at X,Y] [--tolerance PERCENT]: the share of B's pixels that differ from A where B lies at X,Y "
     "on A, and the first of them; exit 1 above the tolerance",
     false, true, Compare},
    // escape
    {"escape",
     "[--printer <name>] [--document <file>] [--output <job>] [-o FEATURE=OPTION ...] CODE[:HEX][/OUTSIZE] ... "
     "[--each-page STEP ...]: the escapes sent by "
     "ExtEscape on the printer's DC once the document has started, each answer and output printed in hex, then "
     "the document's pages, the steps after --each-page (escapes, or fill:L,T,R,B for a black rectangle) on each "
     "page as its drawing ends; the job's bytes written to the file",
     false, true, Escape},
    // Saved settings.
    {"favorites",
     "[--printer <name>]: the printer's saved settings as the user's registry holds them: the store key, its "
     "\"DriverVersion\" and each entry's key, name and values, in their \"Order\"",
     false, true, Favorites},
};

int Usage() {
  std::fprintf(stderr,
               "usage: qvhost --root <machine-root> [--user NAME] [--clock YYYY-MM-DDTHH:MM] [--locale LCID] "
               "<command> [<arguments>...]\n  (the user, the UTC clock and the locale id fixed for the run)\n"
               "commands:\n");
  for (const Command& command : kCommands)
    std::fprintf(stderr, "  %-10s %s\n", std::string(command.name).c_str(), command.help);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures pass through the driver in bands of a few megabytes, each in
  // blocks the size of the last band's: the process keeps what it frees for
  // the next band rather than handing it back to the kernel and faulting in
  // fresh pages for every band (as much time as compressing them).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (argc < 4 || std::string_view(argv[1]) != "--root") return Usage();
  int at = 3;
  for (; at + 1 < argc; at += 2) {
    const qvhost::FactOption fact = qvhost::FixMachineFact(argv[at], argv[at + 1]);
    if (fact == qvhost::FactOption::kBadValue) return Usage();
    if (fact == qvhost::FactOption::kNotAFact) break;
  }
  if (at >= argc) return Usage();
  for (const Command& command : kCommands) {
    if (command.name != argv[at]) continue;
    if (argc > at + 1 && !command.takes_arguments) return Usage();
    if (!qvhost::UseMachineRoot(argv[2], command.makes_root)) {
      std::fprintf(stderr, "qvhost: cannot use %s as the machine root\n", argv[2]);
      return 1;
    }
    return command.run(Arguments(argv + at + 1, argv + argc));
  }
  return Usage();
}
