// Lint rules for the page, its tests, benchmarks and tools.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build/**', 'node_modules/**', 'test-artifacts/**'] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2023, sourceType: 'module' },
    rules: {
      // A leading underscore marks a value taken apart on purpose and left unused.
      'no-unused-vars': ['error', { varsIgnorePattern: '^_', argsIgnorePattern: '^_', caughtErrors: 'none', ignoreRestSiblings: true }],
      // File-name and path checks match control characters on purpose.
      'no-control-regex': 'off',
    },
  },
  { files: ['ui/js/**/*.js'], languageOptions: { globals: { ...globals.browser } } },
  { files: ['src/shell/page_interface.js'], languageOptions: { sourceType: 'script', globals: { ...globals.browser, webkit: 'readonly' } } },
  { files: ['**/*.mjs'], languageOptions: { globals: { ...globals.node } } },
  // Page tests and benchmarks run page code under jsdom or send scripts into the web view.
  { files: ['tests/page/**/*.mjs', 'tests/e2e/**/*.mjs', 'bench/**/*.mjs'], languageOptions: { globals: { ...globals.browser, ...globals.node } } },
];
