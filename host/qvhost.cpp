// qvhost: the program that plays the operating system around the driver.
//   qvhost [--root <machine-root>] [--user NAME] [--clock YYYY-MM-DDTHH:MM] [--locale LCID] <command>
//          [<arguments>...]
//   qvhost <command> --help
#include <malloc.h>

#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <win/winreg.h>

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

// What keeps a command from the machine's registry, in a user's words.
struct RegistryFault {
  LSTATUS status;
  const char* reason;
};
constexpr RegistryFault kRegistryFaults[] = {
    {ERROR_BADDB, "is damaged"},
    {ERROR_CANTOPEN, "cannot be opened"},
    {ERROR_CANTREAD, "cannot be read (locked by another program?)"},
    {ERROR_CANTWRITE, "cannot be written (a read-only or full disk?)"},
    {ERROR_OUTOFMEMORY, "cannot be read: out of memory"},
};

// A registry that cannot be used is refused before the command runs, so
// that no command takes a damaged machine for an empty one; the file is left
// as it is for the user to mend or restore.
bool RegistryUsable(const char* root) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key);
  if (status == ERROR_SUCCESS) RegCloseKey(key);
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
  std::string reason = "cannot be used: error " + std::to_string(status);
  for (const RegistryFault& fault : kRegistryFaults)
    if (fault.status == status) reason = fault.reason;
  std::fprintf(stderr, "qvhost: the registry of machine root %s (%s/registry.db) %s; it is left as it is\n", root, root,
               reason.c_str());
  return false;
}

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

// What a command does with the machine root: the reader and canvas of job
// files and PNG pages and the device reader touch no machine.
enum class Root { kMakes, kUses, kNone };

struct Command {
  std::string_view name;
  const char* help;
  Root root;
  bool takes_arguments;
  int (*run)(Arguments arguments);
  // What `qvhost <command> --help` says after the help line.
  const char* details = "";
};
// The steps of `qvhost sheet`, said by its --help.
constexpr const char* kSheetSteps =
    "The sheet opens over the user's default of the printer; OK keeps what was applied as that default, so the\n"
    "next sheet shows it and the next job carries it. The steps run in order; a step that opens a dialog hands\n"
    "the steps after it to that dialog until one closes it. A CONTROL is a layout name (\"SPN_T013_Copies\"), an id\n"
    "or a text as shown, looked for on the page shown, then on the whole window.\n"
    "  --device                 the printer properties instead of the printing preferences\n"
    "  --core                   the core driver's tree-view page of the printer's features\n"
    "  --dpi 96|144             the screen's resolution, which the dialogs' fonts follow\n"
    "  --page NAME|N            shows the page of that layout name, or the N-th\n"
    "  --click CONTROL          clicks the control; --dclick LIST@ITEM double-clicks a list's item\n"
    "  --rclick CONTROL         right-clicks the control (a page's name: the page); --menu ITEM answers the menu\n"
    "  --select CONTROL=ITEM    picks ITEM in a list, combo box, tab, tree or radio group (GROUP=OPTION); with\n"
    "                           +ITEM, Ctrl held (a list of several rows adds or takes out the row); a CONTROL that\n"
    "                           names a tree item focuses it and ITEM goes to its value control\n"
    "  --check, --uncheck CONTROL  checks or unchecks a check box\n"
    "  --drop CONTROL           opens a combo box's list, which --png then shows\n"
    "  --type CONTROL=TEXT      replaces the box's text with TEXT as one entry, once the focus change settles\n"
    "  --spin CONTROL=up|down   a click on the spin box's arrows\n"
    "  --key CONTROL=KEY        F1, Enter or Alt+X pressed while the control has the focus\n"
    "  --press-outside BUTTON   a press on the button released off it\n"
    "  --drag CONTROL=x1,y1:x2,y2  the left button held from one point of the control to the other\n"
    "  --hover [CONTROL@]X,Y    the lines of the tip shown with the pointer resting there\n"
    "  --file PATH              answers, in order, the file dialogs the step before opens (empty: cancel)\n"
    "  --font FACE,SIZE[,bold]  answers the font dialog the step before opens\n"
    "  --color rrggbb           answers the colour dialog the step before opens\n"
    "  --answer BUTTON          the next message box's answer (ok, cancel, yes, no, abort, retry, ignore, N)\n"
    "  --dump CONTROL           prints what the control shows: text, state, a picture's id and layers, a tree's\n"
    "                           items as [depth:text] (\"+\" after a folded branch)\n"
    "  --png FILE               saves the window as a PNG and checks its layout (\"lint: clean\" or what runs\n"
    "                           past its window or overlaps)\n"
    "  --ok, --cancel           presses OK or Cancel\n"
    "Printed: each message box's text, each help topic, each menu and file dialog shown, each setting the stores\n"
    "took (\"stored FEATURE=VALUE\", secrets hidden), then \"result: ok\", \"result: cancel\" or \"result: failed\".\n";

constexpr Command kCommands[] = {
    {"install", "install the sample printer into the machine root, making the root", Root::kMakes, false, Install},
    {"printers", "list the printers with their driver and its dependent files", Root::kUses, false, Printers},
    {"describe",
     "[--printer <name>] [<file>...]: the compiled device description of a printer (the sample printer by "
     "default) or of description files, and where it came from",
     Root::kUses, true, Describe},
    {"options",
     "[--printer <name>] [-o FEATURE=OPTION ...]: every feature of a printer with its options, the current one "
     "marked, or changes kept in the printer's settings",
     Root::kUses, true, Options},
    {"sheet",
     "[--printer <name>] [--core] [--dpi 96|144] [--page NAME|N] [--click CONTROL] [--select CONTROL=[+]ITEM] "
     "[--check CONTROL] [--uncheck CONTROL] [--drop CONTROL] [--type CONTROL=TEXT] [--spin CONTROL=up|down] "
     "[--key CONTROL=F1|Alt+X] [--press-outside BUTTON] [--rclick CONTROL [--menu ITEM]] [--click CONTROL [--file PATH "
     "...] [--font FACE,SIZE[,bold]] [--color rrggbb]] [--drag CONTROL=x1,y1:x2,y2] [--dump CONTROL] [--answer BUTTON] "
     "[--png FILE] [--ok] [--cancel] ...: the printing-preferences sheet "
     "(with --core the core driver's own page) opened headless on a screen of that resolution and driven by the "
     "steps in order",
     Root::kUses, true, Sheet, kSheetSteps},
    {"sheets",
     "[--printer <name>] [--device] [--output DIR] [-o FEATURE=OPTION ...]: the driver's printing-preferences (or "
     "printer-properties) sheet opened headless, each page saved as a PNG in DIR, the changes made through the "
     "controls, OK pressed and what was stored printed",
     Root::kUses, true, Sheets},
    {"caps", "[--printer <name>] [CAPABILITY...]: what DeviceCapabilities answers for a printer, one DC_ name a line",
     Root::kUses, true, Caps},
    {"print",
     "[--printer <name>] [--output <file>] [--answer passcode=CODE|account=CODE|cancel ...] [-o FEATURE=OPTION ...] "
     "[--samples NAME[,NAME...]] [--no-captions] [--engine-png <dir>] [--face <text face>] [<document>...]: prints the "
     "test page (or only the named samples or groups: paths, text, pictures), or text (in the face, DejaVu Sans Mono "
     "unless named) and BMP or PNG files, through the printer's driver "
     "into a spooler job with the printer's stored settings, changed for this job by -o, the answers given to the "
     "prompts the job opens, writes the job's bytes to the file and each page as the engine draws it to "
     "<dir>/pageN.png",
     Root::kUses, true, Print},
    {"jobs", "[--printer <name>]: the spooler's jobs of every printer, or of one", Root::kUses, true, Jobs},
    {"devices",
     "[--community C | --user U --auth SHA --priv AES] [--json] [ADDRESS...]: identity, status, options and jobs of "
     "the devices found or named (pass phrases from QVHOST_AUTH_PASS_PHRASE, QVHOST_PRIV_PASS_PHRASE)",
     Root::kNone, true, Devices},
    {"decode",
     "[--fonts DIR | --ticket FILE] FILE: a job file's PJL lines and PCL XL operators with their attributes, one a "
     "line; with --fonts each downloaded TrueType font is also written into DIR as a .ttf, with --ticket the job "
     "ticket into FILE",
     Root::kNone, true, Decode},
    {"render",
     "JOB --png DIR [--dpi N] [--pixel X,Y ...]: the job's pages as the page canvas puts them back, DIR/pageN.png "
     "each, and the colour of the pixels asked",
     Root::kNone, true, Render},
    {"compare",
     "A.png B.png [--at X,Y] [--tolerance PERCENT]: the share of B's pixels that differ from A where B lies at X,Y "
     "on A, and the first of them; exit 1 above the tolerance",
     Root::kNone, true, Compare},
    // escape
    {"escape",
     "[--printer <name>] [--document <file>] [--output <job>] [-o FEATURE=OPTION ...] CODE[:HEX][/OUTSIZE] ... "
     "[--each-page STEP ...]: the escapes sent by "
     "ExtEscape on the printer's DC once the document has started, each answer and output printed in hex, then "
     "the document's pages, the steps after --each-page (escapes, or fill:L,T,R,B for a black rectangle) on each "
     "page as its drawing ends; the job's bytes written to the file",
     Root::kUses, true, Escape},
    // Saved settings.
    {"favorites",
     "[--printer <name>]: the printer's saved settings as the user's registry holds them: the store key, its "
     "\"DriverVersion\" and each entry's key, name and values, in their \"Order\"",
     Root::kUses, true, Favorites},
};

int Usage() {
  std::fprintf(stderr,
               "usage: qvhost [--root <machine-root>] [--user NAME] [--clock YYYY-MM-DDTHH:MM] [--locale LCID] "
               "<command> [<arguments>...]\n  (the user, the UTC clock and the locale id fixed for the run; "
               "qvhost <command> --help for its options)\ncommands:\n");
  for (const Command& command : kCommands)
    std::fprintf(stderr, "  %-10s %s\n", std::string(command.name).c_str(), command.help);
  return 2;
}

int Help(const Command& command) {
  std::printf("usage: qvhost%s %s %s\n%s", command.root == Root::kNone ? "" : " --root <machine-root>",
              std::string(command.name).c_str(), command.help, command.details);
  return 0;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures pass through the driver in bands of a few megabytes, each in
  // blocks the size of the last band's: the process keeps what it frees for
  // the next band rather than handing it back to the kernel and faulting in
  // fresh pages for every band (as much time as compressing them).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const char* root = nullptr;
  int at = 1;
  for (; at + 1 < argc; at += 2) {
    if (std::string_view(argv[at]) == "--root") {
      root = argv[at + 1];
      continue;
    }
    const qvhost::FactOption fact = qvhost::FixMachineFact(argv[at], argv[at + 1]);
    if (fact == qvhost::FactOption::kBadValue) return Usage();
    if (fact == qvhost::FactOption::kNotAFact) break;
  }
  const Command* command = at < argc ? FindCommand(argv[at]) : nullptr;
  if (command == nullptr) return Usage();
  const Arguments arguments(argv + at + 1, argv + argc);
  if (arguments.size() == 1 && std::string_view(arguments[0]) == "--help") return Help(*command);
  if (!arguments.empty() && !command->takes_arguments) return Usage();
  if (command->root == Root::kNone) return command->run(arguments);
  if (root == nullptr) {
    std::fprintf(stderr, "qvhost: %s needs --root <machine-root>\n", std::string(command->name).c_str());
    return 2;
  }
  if (!qvhost::UseMachineRoot(root, command->root == Root::kMakes)) {
    std::fprintf(stderr, "qvhost: cannot use %s as the machine root\n", root);
    return 1;
  }
  if (!RegistryUsable(root)) return 1;
  return command->run(arguments);
}
