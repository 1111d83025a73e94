// bench/docwell_prettier.mjs: the peer row of docwell's layout benchmark. Builds the
// benchmark's document (a bracketed, comma-separated list of grouped chunks of eight
// words, two lines of four when a chunk breaks) with the doc builders of the npm
// package prettier, prints it with its doc printer at width 80, writes that text to a
// file for bench_docwell to compare with its own, then prints the time of each further
// print in milliseconds, one a line.
//
//   node docwell_prettier.mjs <folder holding node_modules/prettier> <words> <prints> <text file>
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, wordsArg, printsArg, textPath] = process.argv.slice(2);
const { builders, printer } = await import(
  pathToFileURL(join(modules, "node_modules", "prettier", "doc.mjs")).href
);
const { group, join: joinDocs, line, softline } = builders;

const wordsPerChunk = 8;

// The same text as docwell's document: "w<i>" words; each chunk is
// group([four words, line, four words]); the chunks are joined by a softline and ", "
// inside "[" and "]", and the whole list is one group.
function documentOf(words) {
  const chunks = [];
  for (let c = 0; c < Math.floor(words / wordsPerChunk); ++c) {
    const halves = [];
    for (let h = 0; h < 2; ++h) {
      const ws = [];
      for (let w = 0; w < wordsPerChunk / 2; ++w) ws.push(`w${c * wordsPerChunk + h * 4 + w}`);
      halves.push(joinDocs(" ", ws));
    }
    chunks.push(group([halves[0], line, halves[1]]));
  }
  return group(["[", joinDocs([softline, ", "], chunks), "]"]);
}

const doc = documentOf(Number(wordsArg));
const options = { printWidth: 80, tabWidth: 2 };
const print = () => printer.printDocToString(doc, options).formatted;

writeFileSync(textPath, print());
const times = [];
for (let i = 0; i < Number(printsArg); ++i) {
  const start = process.hrtime.bigint();
  const text = print();
  const end = process.hrtime.bigint();
  if (text.length === 0) throw new Error("empty print");
  times.push(Number(end - start) / 1e6);
}
process.stdout.write(times.map((t) => `${t}\n`).join(""));
