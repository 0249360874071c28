// The folding waveform card of the cut tab; fixed texts only.
export const WAVEFORM_CARD_MARKUP = `
    <div class="editor-card wave-editor-card">
      <button type="button" id="wave-fold-toggle" class="wave-fold-toggle">
        <span id="wave-fold-arrow" class="wave-fold-arrow">▸</span>
        <strong>波形精剪</strong>
        <span id="wave-fold-hint" class="editor-note wave-fold-hint">点击展开加载波形</span>
        <span id="wave-fold-spinner" class="wave-fold-spinner hidden" aria-hidden="true"></span>
      </button>
      <div id="wave-fold-body" class="wave-fold-body hidden">
        <div class="wave-editor-head">
          <span id="editor-wave-source" class="wave-editor-source idle">等待解析</span>
          <button type="button" id="editor-wave-reload" class="editor-btn">重建波形</button>
        </div>
        <p id="editor-wave-status" class="wave-editor-status"></p>
        <div id="editor-wave-track" class="wave-editor-track">
          <canvas id="editor-wave-canvas" class="wave-editor-canvas"></canvas>
          <div id="editor-wave-selection" class="wave-editor-selection"></div>
          <div id="editor-wave-start-handle" class="wave-editor-handle start"></div>
          <div id="editor-wave-end-handle" class="wave-editor-handle end"></div>
          <div id="editor-wave-playhead" class="wave-editor-playhead hidden"></div>
          <span id="editor-wave-start-label" class="wave-editor-float-label"></span>
          <span id="editor-wave-end-label" class="wave-editor-float-label"></span>
        </div>
        <div class="wave-editor-scale">
          <span>0.0s</span>
          <span id="editor-wave-middle-label">--</span>
          <span id="editor-wave-max-label">--</span>
        </div>
      </div>
    </div>`;
