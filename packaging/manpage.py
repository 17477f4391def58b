#!/usr/bin/env python3
"""Writes the Italian manual page of a program from its own "--help" text, so that the page and
the program's usage are one text. For a program with commands (the "Comandi:" section of its
usage), the usage of every command ("PROGRAM help COMMAND") follows as a section of its own.

    manpage.py PROGRAM NAME VERSION DATE SEE_ALSO OUTPUT
"""
import re
import subprocess
import sys

ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")


def run(program, *arguments):
    return subprocess.run([program, *arguments], check=True, capture_output=True, text=True).stdout


def escape(text):
    text = text.replace("\\", "\\e")
    # Dashes of options and numbers are minus signs; those inside words stay hyphens.
    text = re.sub(r"(?<!\w)-+", lambda dashes: "\\-" * len(dashes.group()), text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def blocks(lines):
    """Splits a usage into (heading, lines) pairs; the heading of the first block is None."""
    heading, body = None, []
    for line in lines:
        if line and not line.startswith(" ") and line.endswith(":") and not line.startswith("Uso:"):
            yield heading, body
            heading, body = line[:-1], []
        else:
            body.append(line)
    yield heading, body


def body_roff(lines):
    """Entries ("  item  description") as tagged paragraphs, the rest as paragraphs of text."""
    out, paragraph = [], []

    def flush():
        if paragraph:
            out.append(".PP")
            out.extend(escape(line) for line in paragraph)
            paragraph.clear()

    for line in lines:
        entry = ENTRY.match(line)
        if not line.strip():
            flush()
        elif entry:
            flush()
            out += [".TP", ".B " + escape(entry.group(1)), escape(entry.group(2) or "")]
        else:
            paragraph.append(line.strip())
    flush()
    return out


def command_roff(program, command):
    """The usage of one command: its synopsis, its sentence, its arguments and options."""
    lines = run(program, "help", command).rstrip("\n").split("\n")
    out = [".SS " + escape(command), ".B " + escape(lines[0].removeprefix("Uso: ").strip())]
    for heading, body in blocks(lines[1:]):
        if heading:
            out += [".PP", ".I " + escape(heading)]
        out += body_roff(body)
    return out


def page(program, name, version, date, see_also):
    lines = run(program, "--help").rstrip("\n").split("\n")
    synopsis = [line for line in lines if line.startswith(("Uso:", "     "))]
    rest = lines[len(synopsis):]
    summary = rest[0].rstrip(".")
    out = [
        '.TH "%s" "1" "%s" "%s %s" "Comandi dell\'utente"' % (name.upper(), date, name, version),
        ".nh",  # the formatter's hyphenation is English: none, rather than wrong
        ".ad l",
        ".SH NOME",
        "%s \\- %s" % (name, escape(summary[0].lower() + summary[1:])),
        ".SH SINTESI",
    ]
    for line in synopsis:
        out += [".B " + escape(line.removeprefix("Uso:").strip()), ".br"]
    commands = []
    for heading, body in blocks(rest[1:]):
        if not heading and not any(line.strip() for line in body):
            continue
        out.append(".SH " + escape((heading or "Descrizione").upper()))
        out += body_roff(body)
        if heading == "Comandi":
            commands = [ENTRY.match(line).group(1) for line in body if ENTRY.match(line)]
    if commands:
        out.append(".SH USO DEI COMANDI")
        for command in commands:
            out += command_roff(program, command)
    out += [".SH VEDERE ANCHE", ".BR %s (1)" % see_also]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    program, name, version, date, see_also, output = sys.argv[1:]
    with open(output, "w", encoding="utf-8") as f:
        f.write(page(program, name, version, date, see_also))
