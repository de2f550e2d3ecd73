// Renders a ZPL II job to PNG pictures with zpl-renderer-js, an independent ZPL renderer.
// usage: node zpl2png.cjs IN.zpl OUTPREFIX [widthMm=101.6] [heightMm=152.4] [dpmm=8] [encoding=utf8|latin1]
// writes OUTPREFIX-1.png, OUTPREFIX-2.png ... one per ^XA..^XZ format
const fs = require("node:fs");
const { ready } = require("zpl-renderer-js");
(async () => {
  const [inp, out, w = "101.6", h = "152.4", d = "8", enc = "utf8"] = process.argv.slice(2);
  const { api } = await ready;
  const labels = await api.zplToBase64MultipleAsync(fs.readFileSync(inp, enc), +w, +h, +d);
  labels.forEach((b64, i) => fs.writeFileSync(`${out}-${i + 1}.png`, Buffer.from(b64, "base64")));
  process.exit(0);
})().catch((e) => { console.error("render failed:", e); process.exit(1); });
