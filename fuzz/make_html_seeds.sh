#!/bin/bash
# Writes the seed documents of the renderer and document-loading fuzz targets into DIR:
# an unclosed "<", a huge table, thousands of list items, missing images, 49 kB of
# entities, deep nesting, and a lab document with every section marker.
set -euo pipefail
dir=${1:?usage: make_html_seeds.sh DIR}
mkdir -p "$dir"
rep() {  # rep TEXT COUNT: TEXT COUNT times
  local i out=""
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}
printf 'Some text <B>bold <I>and then an open tag < that never closes' >"$dir/unclosed_lt.htm"
printf '<P>text<TABLE<TR' >"$dir/unclosed_table.htm"
{ printf '<TABLE>'; rep '<TR><TD WIDTH="17%">a</TD><TD WIDTH="100%">b c d</TD><TD>e</TD></TR>' 600; printf '</TABLE>'; } \
  >"$dir/huge_table.htm"
{ printf '<TABLE>'; rep '<TR>' 3000; } >"$dir/table_without_end.htm"
{ printf '<ol>'; rep '<li>item</li>' 3000; printf '</ol><ul>'; rep '<li>x' 2000; printf '</ul>'; } >"$dir/list_items.htm"
{ rep '<P><IMG SRC="missing.bmp"> <IMG SRC="x"> <IMG SRC=""> ' 200; } >"$dir/missing_images.htm"
{ rep '&gt;&LT;&amp;&nbsp;&copy;&' 1900; } >"$dir/entities.htm"
{ rep '<SUP>' 2000; printf 'deep'; rep '<SUB><H1><FONT FACE="SYMBOL">' 800; printf 'a'; rep '</FONT></H1>' 800; } \
  >"$dir/deep_nesting.htm"
{ rep '<TABLE>' 200; rep '<TR><TD WIDTH="99%">x</TD>' 200; } >"$dir/nested_tables.htm"
{ rep '<BR>' 8000; printf 'end'; } >"$dir/many_breaks.htm"
{ printf '<!zvktitle1>A Title<P>two<!zvktitle2><!zvkfigure1>Figure 1.<!zvkfigure2>'
  for s in discussion model mark graph; do
    printf '<!zvk%s1><P>Text of %s <SUB>1</SUB> <TABLE><TR><TD WIDTH="25%%">c</TD></TR></TABLE><!zvk%s2>' "$s" "$s" "$s"
  done; } >"$dir/lab_markers.htm"
printf '<A NAME="Index">Old title<tr><td>caption<A href="#discussion"><A name="discussion">>Discussion<text<A href="#index">' \
  >"$dir/legacy_anchors.htm"
