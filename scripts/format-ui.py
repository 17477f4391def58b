#!/usr/bin/env python3
# Rewrites .ui files the way Qt Designer saves them (QXmlStreamWriter, auto-formatting, indent of
# one space, &quot; in texts, <tag/> for empty elements), so a form edited by hand or by Designer
# reads the same. Usage: scripts/format-ui.py FILE.ui...
import sys, xml.etree.ElementTree as ET

def esc_text(s):
    return s.replace('&','&amp;').replace('<','&lt;').replace('>','&gt;').replace('"','&quot;')

def esc_attr(s):
    return esc_text(s).replace('\n','&#xa;').replace('\r','&#xd;').replace('\t','&#x9;')

def write(e, depth, out):
    ind=' '*depth
    attrs=''.join(f' {k}="{esc_attr(v)}"' for k,v in e.attrib.items())
    children=list(e)
    text=e.text or ''
    if not children:
        if text=='' :
            out.append(f'{ind}<{e.tag}{attrs}/>')
        else:
            out.append(f'{ind}<{e.tag}{attrs}>{esc_text(text)}</{e.tag}>')
        return
    out.append(f'{ind}<{e.tag}{attrs}>')
    for c in children:
        write(c, depth+1, out)
    out.append(f'{ind}</{e.tag}>')

for p in sys.argv[1:]:
    tree=ET.parse(p)
    out=['<?xml version="1.0" encoding="UTF-8"?>']
    write(tree.getroot(),0,out)
    new='\n'.join(out)+'\n'
    old=open(p,encoding='utf-8').read()
    if new!=old:
        open(p,'w',encoding='utf-8').write(new)
        print('rewrote',p)
