const W = 1920, H = 1080;
const c = new OffscreenCanvas(W, H);
const ctx = c.getContext('2d', { alpha: false });
const sprite = new OffscreenCanvas(256, 256);
{ const s = sprite.getContext('2d'); const g = s.createRadialGradient(128,128,0,128,128,128); g.addColorStop(0,'rgba(36,177,177,1)'); g.addColorStop(1,'rgba(36,177,177,0)'); s.fillStyle=g; s.fillRect(0,0,256,256); }
const big = new OffscreenCanvas(W, H); big.getContext('2d').drawImage(sprite, 0, 0, W, H);
const quarter = new OffscreenCanvas(W/4, H/4); quarter.getContext('2d').drawImage(sprite, 0, 0, W/4, H/4);
const noise = new OffscreenCanvas(256, 256); { const n = noise.getContext('2d'); const img = n.createImageData(256,256); for (let i=0;i<img.data.length;i++) img.data[i]= (i%4===3)?255:(Math.random()*255); n.putImageData(img,0,0); }
const pat = ctx.createPattern(noise, 'repeat');
function time(name, fn, n = 20) {
  ctx.fillStyle = '#000'; ctx.fillRect(0,0,W,H);
  ctx.getImageData(0,0,1,1);
  const t0 = performance.now();
  for (let i = 0; i < n; i++) { ctx.save(); fn(i); ctx.restore(); }
  ctx.getImageData(0,0,1,1);
  figure(name, +((performance.now() - t0) / n).toFixed(2));
}

const Y = (n,k) => 540+200*Math.sin(n*0.1+k*0.05);
time('ribbon lighter whole', () => { ctx.globalCompositeOperation='lighter'; ctx.strokeStyle='rgba(200,100,50,0.2)'; for (let k=0;k<56;k++){ ctx.beginPath(); for (let n=0;n<=64;n++) ctx.lineTo(n*30, Y(n,k)); ctx.stroke(); } });
for (const chunk of [4, 8, 16]) time('ribbon lighter chunks of '+chunk, () => { ctx.globalCompositeOperation='lighter'; ctx.strokeStyle='rgba(200,100,50,0.2)'; for (let k=0;k<56;k++){ for (let a=0;a<64;a+=chunk){ ctx.beginPath(); for (let n=a;n<=Math.min(64,a+chunk);n++) ctx.lineTo(n*30, Y(n,k)); ctx.stroke(); } } });
time('ribbon screen whole', () => { ctx.globalCompositeOperation='screen'; ctx.strokeStyle='rgba(200,100,50,0.2)'; for (let k=0;k<56;k++){ ctx.beginPath(); for (let n=0;n<=64;n++) ctx.lineTo(n*30, Y(n,k)); ctx.stroke(); } });
const layer = new OffscreenCanvas(W, H); const lc = layer.getContext('2d');
time('ribbon over into layer + lighter composite', () => { lc.clearRect(0,0,W,H); lc.strokeStyle='rgba(200,100,50,0.2)'; for (let k=0;k<56;k++){ lc.beginPath(); for (let n=0;n<=64;n++) lc.lineTo(n*30, Y(n,k)); lc.stroke(); } ctx.globalCompositeOperation='lighter'; ctx.drawImage(layer,0,0); });
time('ribbon lighter into layer + lighter composite', () => { lc.clearRect(0,0,W,H); lc.globalCompositeOperation='lighter'; lc.strokeStyle='rgba(200,100,50,0.2)'; for (let k=0;k<56;k++){ lc.beginPath(); for (let n=0;n<=64;n++) lc.lineTo(n*30, Y(n,k)); lc.stroke(); } ctx.globalCompositeOperation='lighter'; ctx.drawImage(layer,0,0); });
const row = new OffscreenCanvas(W, 1); { const r=row.getContext('2d'); const g=r.createLinearGradient(0,0,W,0); g.addColorStop(0,'rgba(1,2,3,0)'); g.addColorStop(0.3,'rgba(100,200,3,0.35)'); g.addColorStop(1,'rgba(1,2,3,0)'); r.fillStyle=g; r.fillRect(0,0,W,1); }
const rowPat = ctx.createPattern(row, 'repeat-y');
const wavePath = () => { ctx.beginPath(); for (let j=0;j<=48;j++) ctx.lineTo(W*j/48, 540-150*Math.sin(Math.PI*j/48)); for (let j=48;j>=0;j--) ctx.lineTo(W*j/48, 540+150*Math.sin(Math.PI*j/48)); };
time('wave gradient lighter', () => { ctx.globalCompositeOperation='lighter'; for (let l=0;l<3;l++){ const g=ctx.createLinearGradient(0,0,W,0); g.addColorStop(0,'rgba(1,2,3,0)'); g.addColorStop(0.3,'rgba(100,200,3,0.35)'); g.addColorStop(1,'rgba(1,2,3,0)'); ctx.fillStyle=g; wavePath(); ctx.fill(); } });
time('wave pattern lighter', () => { ctx.globalCompositeOperation='lighter'; for (let l=0;l<3;l++){ ctx.fillStyle=rowPat; wavePath(); ctx.fill(); } });
time('wave pattern over', () => { for (let l=0;l<3;l++){ ctx.fillStyle=rowPat; wavePath(); ctx.fill(); } });
time('wave clip + drawImage row stretched lighter', () => { ctx.globalCompositeOperation='lighter'; for (let l=0;l<3;l++){ ctx.save(); wavePath(); ctx.clip(); ctx.drawImage(row, 0, 0, W, 1, 0, 390, W, 300); ctx.restore(); } });
time('radial lighter bbox 1166x1080', () => { ctx.globalCompositeOperation='lighter'; const g = ctx.createRadialGradient(960,540,170,960,540,583); g.addColorStop(0,'rgba(36,177,177,0.3)'); g.addColorStop(1,'rgba(36,177,177,0)'); ctx.fillStyle=g; ctx.fillRect(377,0,1166,1080); });
time('radial lighter circle path', () => { ctx.globalCompositeOperation='lighter'; const g = ctx.createRadialGradient(960,540,170,960,540,583); g.addColorStop(0,'rgba(36,177,177,0.3)'); g.addColorStop(1,'rgba(36,177,177,0)'); ctx.fillStyle=g; ctx.beginPath(); ctx.arc(960,540,583,0,7); ctx.fill(); });
time('orb layer fill radial lighter', () => { ctx.globalCompositeOperation='lighter'; for (let l=0;l<3;l++){ const g = ctx.createRadialGradient(960,540,0,960,540,340); g.addColorStop(0,'rgba(36,177,177,0)'); g.addColorStop(0.75,'rgba(36,177,177,0.08)'); g.addColorStop(1,'rgba(36,177,177,0.22)'); ctx.fillStyle=g; ctx.beginPath(); ctx.arc(960,540,290,0,7); ctx.fill(); ctx.strokeStyle='rgba(200,100,50,0.5)'; ctx.stroke(); } });
time('orb layer fill radial over', () => { for (let l=0;l<3;l++){ const g = ctx.createRadialGradient(960,540,0,960,540,340); g.addColorStop(0,'rgba(36,177,177,0)'); g.addColorStop(0.75,'rgba(36,177,177,0.08)'); g.addColorStop(1,'rgba(36,177,177,0.22)'); ctx.fillStyle=g; ctx.beginPath(); ctx.arc(960,540,290,0,7); ctx.fill(); ctx.strokeStyle='rgba(200,100,50,0.5)'; ctx.stroke(); } });
time('orb strokes lighter only', () => { ctx.globalCompositeOperation='lighter'; for (let l=0;l<3;l++){ ctx.strokeStyle='rgba(200,100,50,0.5)'; ctx.beginPath(); ctx.arc(960,540,290,0,7); ctx.stroke(); } });
time('halo 180 rays', () => { ctx.lineCap='round'; ctx.lineWidth=1.3; for (let k=0;k<180;k++){ const a=k/180*6.28; ctx.strokeStyle=`rgba(200,100,50,${0.2+k/400})`; ctx.beginPath(); ctx.moveTo(960+Math.cos(a)*180,540+Math.sin(a)*180); ctx.lineTo(960+Math.cos(a)*380,540+Math.sin(a)*380); ctx.stroke(); } });
time('halo glow 720 lighter', () => { ctx.globalCompositeOperation='lighter'; const g = ctx.createRadialGradient(960,540,0,960,540,360); g.addColorStop(0,'rgba(36,177,177,0.5)');g.addColorStop(0.35,'rgba(36,177,177,0.2)'); g.addColorStop(1,'rgba(36,177,177,0)'); ctx.fillStyle=g; ctx.fillRect(600,180,720,720); });
check('probe ran', true);
