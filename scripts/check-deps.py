#!/usr/bin/env python3
"""Shows an install step that is missing before a fresh machine does.

Run after scripts/install-deps.sh has installed every group. It fails when
  - a file other than scripts/install-deps.sh installs packages itself, or
  - a program the project's scripts run, or a Python module they import, comes from a Debian
    package that no group of scripts/install-deps.sh names (nor anything a named package pulls
    in), so that only a machine where someone installed it by hand has it.
Packages every Debian system has (Essential or required) need no group.
  scripts/check-deps.py
"""
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INSTALLER = "scripts/install-deps.sh"
GROUPS = ("native", "web", "browser")
INSTALL_CALL = re.compile(r"\b(apt-get|apt|aptitude)\s+(-\S+\s+)*install\b|\bdpkg\s+(-\S+\s+)*-i\b")
PYTHON_IMPORT = re.compile(r"(?:^\s*|['\";]\s*)(?:import|from)\s+([A-Za-z_][A-Za-z0-9_]*)"
                           r"|(?:python3?|\$py|\$\{py\}|\"\$py\")\s+-m\s+([A-Za-z_][A-Za-z0-9_]*)", re.M)
HEREDOC = re.compile(r"<<-?\s*['\"]?(\w+)['\"]?[^\n]*\n(.*?)^\s*\1\s*$", re.M | re.S)
# Programs named by path in the page tests and scripts, e.g. executablePath: '/usr/bin/chromium'.
PROGRAM_PATH = re.compile(r"(/usr/s?bin/[A-Za-z0-9+._-]+)")
# Shell: the word that starts a command, after a separator and any prefix that runs the next
# word (sudo, env, nice, time, command, exec, xargs) or assigns a variable.
COMMAND_START = re.compile(r"(?:^|[|;&(`{]|\$\(|\b(?:then|do|else|if|elif|while|until|!))\s*"
                           r"((?:(?:sudo|\$SUDO|\$\{SUDO\}|env|nice(?:\s+-n\s*-?\d+)?|time|command(?:\s+-v)?|exec|xargs)\s+|"
                           r"[A-Za-z_][A-Za-z0-9_]*=\S*\s+)*)([a-z][a-z0-9+._-]*)(?=\s|$|;|\))", re.M)
# Python and JavaScript: the program of subprocess.run(["prog", ...]) or spawn('prog', ...).
SPAWNED = re.compile(r"(?:subprocess\.\w+|Popen|spawn|spawnSync|execFile|execFileSync)\(\s*\[?\s*[\"']([a-z][a-z0-9+._-]*)[\"']")


def tracked_files():
    out = subprocess.run(["git", "-C", str(ROOT), "ls-files"], capture_output=True, text=True, check=True)
    return [ROOT / line for line in out.stdout.splitlines() if (ROOT / line).is_file()]


def is_shell(path):
    if path.suffix == ".sh" or path.name in ("Makefile", "run"):
        return True
    try:
        return path.read_text(errors="ignore").startswith("#!/usr/bin/env bash")
    except OSError:
        return False


def without_comments(text):
    """Drops whole-line and trailing comments (a # after a blank; a # inside quotes is rare)."""
    return "\n".join(re.sub(r"(^|\s)#.*$", "", line) for line in text.splitlines())


def group_packages():
    names = set()
    for group in GROUPS:
        out = subprocess.run(["bash", str(ROOT / INSTALLER), "--list", group], capture_output=True, text=True, check=True)
        names.update(out.stdout.split())
    return names


def installed_packages():
    """Package -> (depends, essential or required)."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Depends}, ${Pre-Depends}\t${Essential}\t${Priority}\t${Status}\n"],
                         capture_output=True, text=True, check=True).stdout
    table = {}
    for line in out.splitlines():
        name, depends, essential, priority, status = line.split("\t")
        if not status.endswith("installed"):
            continue
        deps = {re.sub(r"[\s(:].*", "", alt.strip()) for part in depends.split(",") for alt in part.split("|") if alt.strip()}
        table[name] = (deps, essential == "yes" or priority == "required")
    return table


def closure(roots, table):
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        todo.extend(table.get(name, (set(), False))[0])
    return seen


def package_of(path):
    """The Debian package that installed PATH (following links), or None."""
    for candidate in dict.fromkeys([str(path), str(pathlib.Path(path).resolve())]):
        out = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if out.returncode == 0:
            return out.stdout.split(":")[0].split(",")[0].strip()
    return None


# The scripts run Debian's python where there is one (a python of the user's own may lack the
# Debian modules), so modules are looked up there.
PYTHON = "/usr/bin/python3" if pathlib.Path("/usr/bin/python3").exists() else sys.executable


def module_origin(name):
    """Where PYTHON finds module NAME ('' when it finds none)."""
    out = subprocess.run([PYTHON, "-c", "import importlib.util, sys\n"
                          "spec = importlib.util.find_spec(sys.argv[1])\n"
                          "print(spec.origin if spec and spec.origin else '')", name],
                         capture_output=True, text=True)
    return out.stdout.strip()


def main():
    problems = []
    files = tracked_files()
    uses = {}  # (kind, name) -> first file that uses it
    for path in files:
        rel = path.relative_to(ROOT).as_posix()
        try:
            text = path.read_text(errors="ignore")
        except OSError:
            continue
        code = without_comments(text) if is_shell(path) or path.suffix == ".py" else text
        if rel != INSTALLER and INSTALL_CALL.search(code):
            problems.append(f"{rel}: installs packages itself; ask {INSTALLER} for a group instead")
        if is_shell(path):
            # Here-documents hold other languages (Python, config files): no shell words there.
            for _, word in COMMAND_START.findall(HEREDOC.sub("", code)):
                uses.setdefault(("program", word), rel)
        if path.suffix in (".py", ".js"):
            for word in SPAWNED.findall(code):
                uses.setdefault(("program", word), rel)
        if path.suffix in (".py", ".sh") or is_shell(path):
            for match in PYTHON_IMPORT.findall(code):
                uses.setdefault(("module", match[0] or match[1]), rel)
        if path.suffix in (".py", ".js", ".sh") or is_shell(path):
            for program in set(PROGRAM_PATH.findall(code)):
                uses.setdefault(("path", program), rel)

    table = installed_packages()
    covered = closure(group_packages(), table)
    local_modules = {p.stem for p in files if p.suffix == ".py"}
    for (kind, name), rel in sorted(uses.items()):
        if kind == "module":
            if name in sys.stdlib_module_names or name in local_modules:
                continue
            source = module_origin(name)
            if not source:
                problems.append(f"{rel}: imports '{name}', which no installed package provides")
                continue
            if source == "built-in":
                continue
        elif kind == "path":
            source = name if pathlib.Path(name).exists() else None
        else:
            source = shutil.which(name)
            if source is None or not source.startswith(("/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/")):
                continue
        if source is None:
            continue
        package = package_of(source)
        if package is None or package in covered or table.get(package, (set(), False))[1]:
            continue
        problems.append(f"{rel}: uses {name} from the Debian package {package}, which no group of {INSTALLER} installs")

    for line in problems:
        print(f"check-deps: {line}")
    if problems:
        return 1
    print(f"check-deps: every package the scripts use is in a group ({len(uses)} names looked at)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
